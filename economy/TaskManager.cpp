#include "economy/TaskManager.h"

namespace tl {
TL_CONTROLLER(TaskManager)
}  // namespace tl
