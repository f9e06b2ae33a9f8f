#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ads/AdPlacement.h"

#include "platform/AdService.h"
#include "platform/Controller.h"
#include "platform/Handle.h"
#include "platform/Scheduler.h"

namespace tl {

// The game's one wrapper around the ad service: rewarded videos, each asked
// for by a screen action with its placement (kept as a code in
// `Params.adsPlacement`). Each screen registers the handler of its
// placements; when a video pays, that handler runs, then the placement's
// analytics event is reported.
//
// A process-wide single object: the first wrapper survives scene loads and a
// copy made by a later load removes itself. The ad service may report from
// any thread; every report is handed to the main-thread queue.
class ApplovinManager : public Controller {
    TL_CLASS(ApplovinManager)
public:
    static inline Handle<ApplovinManager> instance;

    // Retrying a failed load: 2 s after the first failure, doubling up to 2 min.
    static constexpr double FirstRetry = 2;
    static constexpr double LongestRetry = 120;
    // A network may report a video's reward after its "hidden": taken for
    // that video within this many seconds, still once.
    static constexpr double LateRewardSeconds = 5;

    void ShowRewardedAd();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    // Pays the video on screen (the code taken when it was shown), once.
    void ReciveReward();

    // Asks the live wrapper, if any, for a video paying for `placement`.
    static void ShowRewardedAdIfLive(AdPlacement placement);
    // The screen's handler of a placement, for as long as `owner` lives.
    static void OnReward(AdPlacement placement, Controller& owner, std::function<void()> pay);
    // A live handler is registered for the placement.
    static bool Reaches(AdPlacement placement);
    // Whether a video could be shown now: the service is up, one is loaded
    // and none is on screen.
    static bool VideoReady();

    // One row of the placement table.
    struct Placement {
        AdPlacement placement;
        std::string_view event;  // analytics event after the handler; empty: none
    };
    static const Placement* FindPlacement(int code);
    // Every placement a video can pay for.
    static const std::vector<Placement>& AllPlacements();

    // The placement of the video on screen, from its show to its reward
    // (after which it is 0, so nothing is paid twice); whether a video is
    // on screen, from its show to its hide or display failure.
    int shownPlacement = 0;
    bool onScreen = false;
    // Failed loads in a row, and the delay before the next retry.
    int failedLoads = 0;
    double retryDelay = 0;
    bool initialized = false;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnAdEvent(AdEvent event);
    void Dispatch(int code);
    InvokeHandle _retry;
    // The placement of the video hidden last before its reward came, and when.
    int _hiddenUnpaid = 0;
    double _hiddenAt = 0;
    // The scene whose screen asked for the video on screen.
    Handle<Object> _askedIn;
};

}  // namespace tl
