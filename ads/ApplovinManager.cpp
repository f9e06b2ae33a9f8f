#include "ads/ApplovinManager.h"

#include "platform/Log.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(ApplovinManager)

void ApplovinManager::OnCreate() {
    if (instance) {
        GetObject()->Destroy();
        return;
    }
    instance = Handle<ApplovinManager>(this, Life());
    SceneManager::DontDestroyOnLoad(GetObject());
    TL_HANDLER(ShowRewardedAd);
}

void ApplovinManager::ShowRewardedAd() { Log::Info("REW not loaded"); }

void ApplovinManager::ShowRewardedAdIfLive() {
    if (auto* a = instance.Get())
        a->ShowRewardedAd();
    else
        Log::Info("REW not loaded");
}

}  // namespace tl
