#include "economy/Lives.h"

#include <algorithm>

#include "core/MenuScreens.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/Rewards.h"
#include "economy/TimerCount.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Narration.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"

namespace tl {

bool Lives::CanPlay() { return Params::lives > 0; }

void Lives::Grant(int count) {
    // Lives are only ever added to here.
    if (count <= 0)
        return;
    Params::lives = std::max(Params::lives, 0) + count;
    Prefs::SetInt(PrefKeys::Lives, Params::lives);
    SayPaid(RewardIcon::Lives, count);
    if (Params::isTimer)
        LivesCountdown::End();
}

void Lives::Lose() {
    Params::lives = std::max(Params::lives - 1, 0);
    Prefs::SetInt(PrefKeys::Lives, Params::lives);
    // The countdown starts once, at the last life; a wrong answer at 0 lives
    // never starts it again from the top.
    if (Params::lives == 0 && !Params::isTimer)
        LivesCountdown::Begin();
}

void Lives::OpenCountdown() {
    // Lives out with no countdown (a save from before it was kept): start one.
    if (!CanPlay() && !Params::isTimer)
        LivesCountdown::Begin();
    if (auto* menu = Find<MenuScreens>())
        menu->ShowTimer();
    else
        Log::Warning("Lives: no menu to open the countdown on");
}

void Lives::Refill() {
    if (!Params::isTimer)
        return;
    LivesCountdown::End();
    // Full lives, whatever was left, and never fewer than the player holds.
    const int before = Params::lives;
    Params::lives = std::max(Params::lives, Params::startLives);
    Prefs::SetInt(PrefKeys::Lives, Params::lives);
    if (Params::lives > before && Narration::Enabled())
        Narration::Say(Localization::Get("key_paid_lives_refilled"));
}

}  // namespace tl
