#pragma once
#include "platform/Controller.h"
#include "platform/Handle.h"

namespace tl {

// Rewarded videos. Until the ad service is wired, no video is ever loaded:
// asking for one logs it and grants nothing.
class ApplovinManager : public Controller {
    TL_CLASS(ApplovinManager)
public:
    static inline Handle<ApplovinManager> instance;
    void ShowRewardedAd();
    // Reaches the live manager, if any.
    static void ShowRewardedAdIfLive();

protected:
    void OnCreate() override;
};

}  // namespace tl
