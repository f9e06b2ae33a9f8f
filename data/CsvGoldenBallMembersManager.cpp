#include "data/CsvGoldenBallMembersManager.h"

namespace tl {

TL_CONTROLLER(CsvGoldenBallMembersManager)

}  // namespace tl
