#include "data/CsvClubsManager.h"

namespace tl {

TL_CONTROLLER(CsvClubsManager)

}  // namespace tl
