#include "data/CsvStadiumManager.h"

namespace tl {

TL_CONTROLLER(CsvStadiumManager)

}  // namespace tl
