#include "data/CsvFifaManager.h"

namespace tl {

TL_CONTROLLER(CsvFifaManager)

}  // namespace tl
