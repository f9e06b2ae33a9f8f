#include "economy/TimerCount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ads/ApplovinManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(TimerCount)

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
    TL_FIELD(secToWait);
    TL_FIELD(timeLeft);
    TL_HANDLER(CheckSecToWait);
    TL_HANDLER(ShowRewardedAds);
    TL_HANDLER(RestoreLivesAds);
    TL_HANDLER(RestoreLives);
    TL_HANDLER(ShowGameScreen);
    Modal::Attach(TimerScreen, {.onKey = [this](Key key) { OnKey(key); }});
}

void TimerCount::OnStart() {
    priceLabel->text = std::to_string(Params::restoreLivesCost);
    CheckSecToWait();
    ShowTime();
}

void TimerCount::CheckSecToWait() {
    auto stored = DateTime::FromBinaryText(Prefs::GetString(PrefKeys::Time));
    auto left = TextToReal(Prefs::GetString(PrefKeys::SecLeft));
    // Half a pair, or one that cannot be read, is no pair: a fresh countdown.
    if (!Prefs::HasKey(PrefKeys::Time) || !Prefs::HasKey(PrefKeys::SecLeft) || !stored || !left) {
        secToWait = TimeToWait;
        leftTimer = TimeToWait;
        return;
    }
    currentDate = DateTime::Now();
    secToWait = *left - currentDate.SecondsSince(*stored);
    // A clock turned back must not make the wait longer than a whole countdown.
    secToWait = std::min(secToWait, TimeToWait);
    if (secToWait <= 0)
        Refill(Restore::Waited);
}

void TimerCount::OnFrame() {
    if (_refilled)
        return;
    timeLeft += float(GameClock::DeltaTime());
    if (timeLeft >= 1) {
        secToWait -= 1;
        timeLeft -= 1;
        // A wait with a fraction steps past zero here; the next frame shows 0:00.
        if (secToWait < 0)
            return;
    }
    ShowTime();
    if (secToWait <= 0)
        Refill(Restore::Waited);
}

void TimerCount::ShowTime() {
    leftTimer = secToWait;
    timer->text = FormatTime(leftTimer);
    ring->fillAmount = float(std::clamp(secToWait / TimeToWait, 0.0, 1.0));
}

bool TimerCount::Running() const { return GetObject() && GetObject()->ActiveInHierarchy(); }

void TimerCount::StoreWait() {
    if (_refilled || !Running())
        return;
    Prefs::SetString(PrefKeys::Time, DateTime::Now().ToBinaryText());
    Prefs::SetString(PrefKeys::SecLeft, RealToText(secToWait));
}

// A phone leaves with focus-lost then pause and comes back with resume then
// focus-gained; a desktop may send only one of each, and a closed game only
// quits. Whatever the order: the first sign of leaving stores the moment and
// the seconds left, later ones keep that moment; the first sign of coming
// back takes the time away off that pair and stores the new one, later ones
// find nothing left to do.
void TimerCount::Leave() {
    if (_away)
        return;
    _away = true;
    StoreWait();
}

void TimerCount::Return() {
    if (!_away)
        return;
    _away = false;
    if (!Running())
        return;
    CheckSecToWait();
    StoreWait();
}

void TimerCount::OnPause(bool paused) {
    if (paused)
        Leave();
    else
        Return();
}

void TimerCount::OnFocus(bool focused) {
    if (focused)
        Return();
    else
        Leave();
}

void TimerCount::OnQuit() { Leave(); }

void TimerCount::Refill(Restore how) {
    if (_refilled)
        return;
    _refilled = true;
    if (how == Restore::Early)
        secToWait = 0;
    Prefs::DeleteKey(PrefKeys::Time);
    Prefs::DeleteKey(PrefKeys::SecLeft);
    // Full lives, whatever was left: a refill sets, it does not add.
    Params::lives = Params::startLives;
    Prefs::SetInt(PrefKeys::Lives, Params::startLives);
    Params::isTimer = false;
    SceneManager::Load(SceneManager::ActiveName());
}

void TimerCount::RestoreLives() {
    if (_refilled || Params::money < Params::restoreLivesCost)
        return;
    Params::money -= Params::restoreLivesCost;
    Prefs::SetInt(PrefKeys::Money, Params::money);
    Refill(Restore::Early);
}

void TimerCount::RestoreLivesAds() { Refill(Restore::Early); }

void TimerCount::ShowRewardedAds() {
    Params::adsPlacement = 1;
    ApplovinManager::ShowRewardedAdIfLive();
}

void TimerCount::ShowGameScreen() {
    TimerScreen->Hide();
    SceneManager::Load(SceneManager::ActiveName());
}

void TimerCount::OnKey(Key key) {
    if (key == Key::Escape && Running() && !_refilled)
        ShowGameScreen();
}

}  // namespace tl
