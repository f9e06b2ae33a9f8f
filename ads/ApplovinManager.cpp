#include "ads/ApplovinManager.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Params.h"
#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Scene.h"
#include "platform/ScriptedAdService.h"
#include "platform/Settings.h"

namespace tl {

TL_CONTROLLER(ApplovinManager)

namespace {

constexpr std::string_view UserId = "USER_ID";

// What each placement code pays through, and what it reports afterwards.
const std::vector<ApplovinManager::Placement> Placements = {
    {AdPlacement::RestoreLives, "ADS Restore lives"},
    {AdPlacement::ShopCoins, "ADS free coins shop"},
    {AdPlacement::RouletteCoins, "ADS free coins offer 50"},
    {AdPlacement::DailyBonusX2, "ADS Daily Bonus"},
    {AdPlacement::Offer4, ""},
    {AdPlacement::Offer5, "ADS Offer 5"},
    {AdPlacement::TaskVideo, "ADS Task"},
};

// The screens' handlers, each for as long as its screen lives.
struct RewardHandler {
    Controller* owner = nullptr;
    std::weak_ptr<void> life;
    std::function<void()> pay;
};
std::map<AdPlacement, RewardHandler>& Handlers() {
    static std::map<AdPlacement, RewardHandler> handlers;
    return handlers;
}

const RewardHandler* LiveHandler(AdPlacement placement) {
    auto found = Handlers().find(placement);
    if (found == Handlers().end())
        return nullptr;
    const RewardHandler& h = found->second;
    if (h.life.expired() || !h.owner->GetObject() || h.owner->GetObject()->IsDestroyed())
        return nullptr;
    return &found->second;
}

std::string UnitId() { return Settings::Get("ad_unit_id"); }

}  // namespace

const ApplovinManager::Placement* ApplovinManager::FindPlacement(int code) {
    for (const auto& p : Placements)
        if (int(p.placement) == code)
            return &p;
    return nullptr;
}

const std::vector<ApplovinManager::Placement>& ApplovinManager::AllPlacements() { return Placements; }

void ApplovinManager::OnReward(AdPlacement placement, Controller& owner, std::function<void()> pay) {
    Handlers()[placement] = {&owner, owner.Life(), std::move(pay)};
}

bool ApplovinManager::Reaches(AdPlacement placement) { return LiveHandler(placement) != nullptr; }

void ApplovinManager::OnCreate() {
    if (instance) {
        GetObject()->Destroy();
        return;
    }
    instance = Handle<ApplovinManager>(this, Life());
    SceneManager::DontDestroyOnLoad(GetObject());
    TL_FIELD(shownPlacement);
    TL_FIELD(failedLoads);
    TL_FIELD(retryDelay);
    TL_FIELD(initialized);
    TL_FIELD(onScreen);
    TL_HANDLER(ShowRewardedAd);
    TL_HANDLER(InitializeRewardedAds);
    TL_HANDLER(LoadRewardedAd);
    TL_HANDLER(ReciveReward);
    // Scripts play the ad network when the test double serves the videos:
    // "call ApplovinManager.AdEvent reward".
    Operation("AdEvent", [](std::string_view name) {
        AdEvent event;
        auto* scripted = dynamic_cast<ScriptedAdService*>(&AdService::Current());
        if (!scripted || !AdEventFromName(name, event)) {
            Log::Warning("Ads: no scripted ad event " + std::string(name));
            return;
        }
        scripted->Trigger(event);
    });
}

void ApplovinManager::OnStart() {
    if (instance.Get() != this || initialized)
        return;
    AdService& ads = AdService::Current();
    ads.SetServiceKey(Settings::Get("ad_service_key"));
    ads.SetUserId(UserId);
    // Called on the service's thread: only a handover to the main thread
    // happens there, and a wrapper gone by then hears nothing.
    std::weak_ptr<void> life = Life();
    ads.Initialize([life, self = this](AdEvent event) {
        MainThreadQueue::Post([life, self, event] {
            if (!life.expired())
                self->OnAdEvent(event);
        });
    });
}

void ApplovinManager::OnAdEvent(AdEvent event) {
    switch (event) {
        case AdEvent::Initialized:
            if (initialized)
                return;
            initialized = true;
            Log::Info("Ads: the ad service is initialised");
            InitializeRewardedAds();
            return;
        case AdEvent::Loaded:
            failedLoads = 0;
            retryDelay = 0;
            Log::Info("REW loaded");
            return;
        case AdEvent::LoadFailed: {
            // Retried later, each time twice as late up to a cap, so one
            // failure does not end the videos for the rest of the run.
            ++failedLoads;
            retryDelay = std::min(LongestRetry, FirstRetry * double(1 << std::min(failedLoads - 1, 16)));
            Log::Info("REW load failed, retry in " + std::to_string(int(retryDelay)) + " s");
            _retry.Cancel();
            _retry = InvokeLater([this] { LoadRewardedAd(); }, retryDelay);
            return;
        }
        case AdEvent::DisplayFailed:
            Log::Info("REW display failed");
            _hiddenUnpaid = 0;
            onScreen = false;
            shownPlacement = 0;
            LoadRewardedAd();
            return;
        case AdEvent::Hidden:
            // A reward may still follow, shortly, for the video just hidden.
            _hiddenUnpaid = onScreen ? shownPlacement : 0;
            _hiddenAt = GameClock::RealtimeSinceStartup();
            onScreen = false;
            shownPlacement = 0;
            LoadRewardedAd();
            return;
        case AdEvent::Reward: ReciveReward(); return;
        case AdEvent::Displayed:
        case AdEvent::Clicked:
        case AdEvent::RevenuePaid: return;
    }
}

void ApplovinManager::InitializeRewardedAds() { LoadRewardedAd(); }

void ApplovinManager::LoadRewardedAd() {
    _retry.Cancel();
    AdService::Current().Load(UnitId());
}

void ApplovinManager::ShowRewardedAd() {
    AdService& ads = AdService::Current();
    if (!initialized || onScreen || !ads.IsLoaded(UnitId())) {
        Log::Info("REW not loaded");
        return;
    }
    // The code is taken now: what the player was offered is what the video
    // pays, whatever sets the code while it plays.
    shownPlacement = Params::adsPlacement;
    onScreen = true;
    _hiddenUnpaid = 0;
    Scene* scene = SceneManager::Active();
    _askedIn = scene ? scene->Root()->GetHandle() : Handle<Object>{};
    ads.Show(UnitId());
}

void ApplovinManager::ShowRewardedAdIfLive(AdPlacement placement) {
    Params::adsPlacement = int(placement);
    if (auto* a = instance.Get())
        a->ShowRewardedAd();
    else
        Log::Info("REW not loaded");
}

bool ApplovinManager::VideoReady() {
    auto* a = instance.Get();
    return a && a->initialized && !a->onScreen && AdService::Current().IsLoaded(UnitId());
}

void ApplovinManager::ReciveReward() {
    int code = 0;
    if (onScreen) {
        code = shownPlacement;
    } else if (_hiddenUnpaid != 0 && GameClock::RealtimeSinceStartup() - _hiddenAt <= LateRewardSeconds) {
        code = _hiddenUnpaid;
        Log::Info("REW reward just after its video was hidden");
    } else {
        Log::Info("REW reward without a video on screen ignored");
        return;
    }
    // Once per video: a second reward event finds nothing to pay.
    shownPlacement = 0;
    _hiddenUnpaid = 0;
    Dispatch(code);
}

void ApplovinManager::Dispatch(int code) {
    const Placement* p = FindPlacement(code);
    if (!p) {
        if (code != 0)
            Log::Info("REW reward for placement " + std::to_string(code) + " ignored");
        return;
    }
    // The handler lives on a controller that lasts as long as its scene; a
    // reload while the video played took it away, and the reward with it
    // (the new scene's screens did not ask for this video).
    const RewardHandler* handler = _askedIn.Get() ? LiveHandler(p->placement) : nullptr;
    if (!handler) {
        Log::Info("REW reward for placement " + std::to_string(code) + ": its screen is gone");
        return;
    }
    // A copy: the handler may rebuild the scene, whose screens register anew.
    auto pay = handler->pay;
    pay();
    if (!p->event.empty())
        Analytics::First().Event(p->event);
}

}  // namespace tl
