#include "data/CsvManager.h"

namespace tl {

TL_CONTROLLER(CsvManager)

}  // namespace tl
