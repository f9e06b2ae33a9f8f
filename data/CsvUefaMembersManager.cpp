#include "data/CsvUefaMembersManager.h"

namespace tl {

TL_CONTROLLER(CsvUefaMembersManager)

}  // namespace tl
