#include "data/CsvUefaManager.h"

namespace tl {

TL_CONTROLLER(CsvUefaManager)

}  // namespace tl
