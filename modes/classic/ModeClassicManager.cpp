#include "modes/classic/ModeClassicManager.h"

#include "core/Params.h"

namespace tl {

TL_CONTROLLER(ModeClassicManager)

void ModeClassicManager::OnCreate() {
    Bind(lampObj, "lampObj");
    Bind(coinsObj, "coinsObj");
    TL_HANDLER(CheckHints);
}

void ModeClassicManager::CheckHints() {
    bool owned = Params::hints != 0;
    if (lampObj)
        lampObj->SetActive(owned);
    if (coinsObj)
        coinsObj->SetActive(!owned);
}

}  // namespace tl
