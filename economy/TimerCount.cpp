#include "economy/TimerCount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/ApplovinManager.h"
#include "core/Looks.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/Lives.h"
#include "economy/Wallet.h"
#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(LivesCountdown)
TL_CONTROLLER(TimerCount)

// ---- The one countdown ----

namespace {
constexpr StoredWait Pair{PrefKeys::Time, PrefKeys::SecLeft};
}  // namespace

LeaveReturn& LivesCountdown::Away() {
    static LeaveReturn rule = [] {
        LeaveReturn r;
        r.onLeave = [] { StoreWait(); };
        r.onReturn = [] {
            if (!Params::isTimer)
                return;
            CheckSecToWait();
            StoreWait();
        };
        return r;
    }();
    return rule;
}

void LivesCountdown::OnCreate() {
    TL_FIELD(secToWait);
    TL_FIELD(timeLeft);
}

void LivesCountdown::Begin() {
    secToWait = TimeToWait;
    timeLeft = 0;
    Params::isTimer = true;
    // Stored at once: leaving the countdown's screen, a crash or a restart
    // finds the time really left, never a fresh ten minutes.
    StoreWait();
}

void LivesCountdown::End() {
    Pair.Delete();
    Params::isTimer = false;
    secToWait = TimeToWait;
    timeLeft = 0;
}

bool LivesCountdown::LoadOnce() {
    if (_loaded)
        return false;
    _loaded = true;
    Away().Reset();
    timeLeft = 0;
    if (Params::lives > 0) {
        // Lives in hand: whatever is left of a pair counts for nothing.
        if (Pair.Held())
            End();
        Params::isTimer = false;
        return true;
    }
    Params::isTimer = true;
    CheckSecToWait();
    if (Params::isTimer)
        StoreWait();
    return true;
}

void LivesCountdown::Forget() {
    _loaded = false;
    Away().Reset();
    secToWait = TimeToWait;
    timeLeft = 0;
}

void LivesCountdown::CheckSecToWait() {
    // Half a pair, or one that cannot be read, is no pair: a fresh countdown.
    secToWait = Pair.LeftNow(TimeToWait).value_or(TimeToWait);
    if (secToWait <= 0)
        Lives::Refill();
}

void LivesCountdown::OnFrame() {
    if (!Params::isTimer)
        return;
    timeLeft += float(GameClock::DeltaTime());
    if (timeLeft >= 1) {
        secToWait -= 1;
        timeLeft -= 1;
        // A wait with a fraction steps past zero here; the next frame refills.
        if (secToWait < 0)
            return;
    }
    if (secToWait <= 0)
        Lives::Refill();
}

void LivesCountdown::StoreWait() {
    if (Params::isTimer)
        Pair.Store(secToWait);
}

void LivesCountdown::OnPause(bool paused) { Away().Pause(paused); }

void LivesCountdown::OnFocus(bool focused) { Away().Focus(focused); }

void LivesCountdown::OnQuit() { Away().Quit(); }

// ---- The countdown's screen ----

std::string TimerCount::FormatTime(double seconds) {
    // Whole seconds of the wait, as a clock shows them: 59.98 is still 0:59.
    long long ms = std::llround(std::max(0.0, seconds) * 1000.0);
    long long total = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", (total / 60) % 60, total % 60);
    return text;
}

void TimerCount::OnCreate() {
    TL_BIND(timer);
    TL_BIND(TimerScreen);
    TL_BIND(ring);
    TL_BIND(priceLabel);
    TL_BIND(refillBtn);
    // The countdown's own values, reachable by the screen's name too.
    Field("secToWait", LivesCountdown::secToWait);
    Field("timeLeft", LivesCountdown::timeLeft);
    TL_HANDLER(ShowRewardedAds);
    TL_HANDLER(RestoreLivesAds);
    ApplovinManager::OnReward(AdPlacement::RestoreLives, *this, [this] { RestoreLivesAds(); });
    TL_HANDLER(RestoreLives);
    TL_HANDLER(ShowGameScreen);
    Modal::Attach(TimerScreen, {.onKey = [this](Key key) { OnKey(key); }});
}

void TimerCount::OnStart() {
    priceLabel->text = std::to_string(Params::restoreLivesCost);
    ShowTime();
}

void TimerCount::OnFrame() {
    if (_reloading)
        return;
    // The countdown ended while the screen shows (the wait ran out, it was
    // paid for, or lives were granted): start again with the lives.
    if (!Params::isTimer && _counted) {
        _reloading = true;
        SceneManager::Load(SceneManager::ActiveName());
        return;
    }
    _counted = Params::isTimer;
    ShowTime();
    // The refill looks unavailable while the coins fall short of it.
    ShowAffordable(refillBtn, Params::money >= Params::restoreLivesCost, priceLabel);
}

void TimerCount::ShowTime() {
    double left = Params::isTimer ? LivesCountdown::secToWait : 0.0;
    leftTimer = left;
    currentDate = DateTime::Now();
    timer->text = FormatTime(left);
    ring->fillAmount = float(std::clamp(left / TimeToWait, 0.0, 1.0));
}

bool TimerCount::Showing() const { return GetObject() && GetObject()->ActiveInHierarchy(); }

void TimerCount::RestoreLives() {
    if (!Params::isTimer || !Wallet::Spend(Params::restoreLivesCost))
        return;
    LivesCountdown::secToWait = 0;
    _counted = true;
    Lives::Refill();
}

void TimerCount::RestoreLivesAds() {
    if (!Params::isTimer)
        return;
    LivesCountdown::secToWait = 0;
    _counted = true;
    Lives::Refill();
}

void TimerCount::ShowRewardedAds() { ApplovinManager::ShowRewardedAdIfLive(AdPlacement::RestoreLives); }

// "I'll wait": back to a menu that can be used while the countdown runs.
void TimerCount::ShowGameScreen() {
    TimerScreen->Hide();
    SceneManager::Load(SceneManager::ActiveName());
}

void TimerCount::OnKey(Key key) {
    if (key == Key::Escape && Showing() && !_reloading)
        ShowGameScreen();
}

}  // namespace tl
