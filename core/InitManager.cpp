#include "core/InitManager.h"

#include "platform/Analytics.h"

namespace tl {

TL_CONTROLLER(InitManager)

void InitManager::OnStart() {
    Analytics::First().Start();
    Analytics::Second().Start();
}

}  // namespace tl
