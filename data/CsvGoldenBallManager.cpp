#include "data/CsvGoldenBallManager.h"

namespace tl {

TL_CONTROLLER(CsvGoldenBallManager)

}  // namespace tl
