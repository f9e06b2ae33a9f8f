#include "data/CsvComboManager.h"

namespace tl {

TL_CONTROLLER(CsvComboManager)

}  // namespace tl
