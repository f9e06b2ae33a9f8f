#include "economy/DailyBonusManager.h"

#include <cstdio>
#include <string>

#include "ads/ApplovinManager.h"
#include "core/AudioManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/DailyRewardTimer.h"
#include "economy/Lives.h"
#include "economy/Rewards.h"
#include "economy/Wallet.h"
#include "platform/Log.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"

namespace tl {

TL_CONTROLLER(DailyBonusManager)

namespace {

// What each day pays with a plain claim; the doubled claim pays twice as much.
struct DayReward {
    int coins, lives, hints;
};
constexpr DayReward Rewards[7] = {{20, 0, 0}, {50, 0, 0}, {0, 10, 0}, {0, 0, 5}, {80, 0, 0}, {100, 0, 0}, {100, 10, 5}};

std::string DayKey(int day) { return "key_day" + std::to_string(day); }

std::string Clock(double seconds) {
    long long s = (long long)(seconds + 0.999);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

}  // namespace

void DailyBonusManager::OnCreate() {
    ApplovinManager::OnReward(AdPlacement::DailyBonusX2, *this, [this] { AddRewardX2(); });
    rewardIcons = RewardIcons;
    ColorSetting("greenColor", greenColor);
    ColorSetting("whiteColor", whiteColor);
    done = BindObjects("done");
    TL_BIND_LIST(daysText);
    TL_BIND_LIST(daysBg);
    TL_BIND_LIST(dayAmounts);
    TL_BIND(rewardWindow);
    TL_BIND(dailyBonusWindow);
    TL_BIND(rewardText);
    TL_BIND(rewardIcon);
    TL_BIND(dayCommonReward);
    TL_BIND(daySevenReward);
    TL_BIND(day7lives);
    TL_BIND(day7Money);
    TL_BIND(day7Hints);
    TL_BIND(claimButtons);
    TL_BIND(nextBonus);
    TL_BIND(nextBonusTime);
    TL_BIND(closeBtn);
    TL_BIND(collectBtn);
    TL_BIND(rewardOkBtn);
    TL_HANDLER(CheckCurrectDay);
    TL_HANDLER(Collect);
    TL_HANDLER(CollectX2);
    TL_HANDLER(AddRewardX2);
    TL_HANDLER(ResetAllDays);
    TL_HANDLER(CloseReward);
    TL_HANDLER(ShowCalendar);
    Operation("SyncDay", [this](std::string_view arg) { SyncDay(std::atoi(std::string(arg).c_str())); });
    // Esc closes the calendar, Enter takes the day's plain claim (when one waits).
    Modal::Attach(dailyBonusWindow, {.back = closeBtn, .ok = collectBtn});
    Modal::Attach(rewardWindow, {.back = rewardOkBtn, .ok = rewardOkBtn});
}

DailyRewardTimer* DailyBonusManager::Timer() const { return GetObject()->Get<DailyRewardTimer>(); }

bool DailyBonusManager::ClaimPending() { return Prefs::HasKey(PrefKeys::DailyRewardPending); }

int DailyBonusManager::NormalizeDay(int day) { return day >= 1 && day <= 7 ? day : 1; }

void DailyBonusManager::SyncDay(int day) {
    Params::dailyRewardDay = day;
    Prefs::SetInt(PrefKeys::DailyRewardDay, day);
}

void DailyBonusManager::CheckCurrectDay() {
    int d = NormalizeDay(Params::dailyRewardDay);
    if (d != Params::dailyRewardDay)
        SyncDay(d);
    Log::Info("++TIMER++ DAY LOAD " + std::to_string(d));
    if (size_t(d - 1) < daysBg.size())
        daysBg[size_t(d - 1)]->color = greenColor;
    if (size_t(d - 1) < daysText.size())
        daysText[size_t(d - 1)]->SetKey("key_claim_now");
    if (d >= 2) {
        if (size_t(d - 2) < daysText.size())
            daysText[size_t(d - 2)]->SetKey(DayKey(d - 1));
        for (int i = 0; i <= d - 2 && size_t(i) < done.size(); ++i)
            done[size_t(i)]->Show();
    }
    DrawClaimState();
}

void DailyBonusManager::DrawClaimState() {
    bool pending = ClaimPending();
    claimButtons->SetActive(pending);
    nextBonus->SetActive(!pending);
}

void DailyBonusManager::OnFrame() {
    if (!nextBonus->ActiveInHierarchy())
        return;
    if (DailyRewardTimer* t = Timer())
        nextBonusTime->text = Clock(t->WaitNow());
}

void DailyBonusManager::Pay(Claim how) {
    // One claim per counted day, whichever button and however often pressed.
    if (!ClaimPending())
        return;
    int d = NormalizeDay(Params::dailyRewardDay);
    if (d != Params::dailyRewardDay)
        SyncDay(d);
    Prefs::DeleteKey(PrefKeys::DailyRewardPending);
    int k = how == Claim::Doubled ? 2 : 1;
    const DayReward& r = Rewards[d - 1];
    ShowEntrance(rewardWindow);
    if (d == 1) {
        dayCommonReward->Show();
        daySevenReward->Hide();
    } else if (d == 7) {
        dayCommonReward->Hide();
        daySevenReward->Show();
    }
    if (d < 7) {
        int amount = (r.coins + r.lives + r.hints) * k;
        RewardIcon icon = r.coins ? RewardIcon::Coins : r.lives ? RewardIcon::Lives : RewardIcon::Hints;
        rewardText->text = std::to_string(amount);
        rewardIcon->picture = rewardIcons[size_t(icon)];
    } else if (how == Claim::Doubled) {
        day7lives->text = std::to_string(r.lives * k);
        day7Hints->text = std::to_string(r.hints * k);
        day7Money->text = std::to_string(r.coins * k);
    }
    if (r.coins)
        Wallet::AddCoins(r.coins * k);
    if (r.lives)
        Lives::Grant(r.lives * k);
    if (r.hints)
        HintStock::Add(r.hints * k);
    AudioManager::PlayIfLive("purchase");
    if (d == 7) {
        Params::dailyRewardDay = 0;
        Prefs::SetInt(PrefKeys::DailyRewardDay, 0);
        ResetAllDays();
    } else if (size_t(d - 1) < done.size()) {
        // The day just claimed takes its mark and says so at once, with
        // what it paid (twice the plain amount for a doubled claim).
        done[size_t(d - 1)]->Show();
        daysText[size_t(d - 1)]->SetKey("key_claimed");
        if (size_t(d - 1) < dayAmounts.size())
            dayAmounts[size_t(d - 1)]->text = std::to_string((r.coins + r.lives + r.hints) * k);
    }
    DrawClaimState();
}

void DailyBonusManager::Collect() { Pay(Claim::Plain); }

void DailyBonusManager::CollectX2() {
    if (!ClaimPending())
        return;
    ApplovinManager::ShowRewardedAdIfLive(AdPlacement::DailyBonusX2);
}

void DailyBonusManager::AddRewardX2() { Pay(Claim::Doubled); }

void DailyBonusManager::ResetAllDays() {
    for (Image* bg : daysBg)
        bg->color = whiteColor;
    for (size_t i = 0; i < daysText.size(); ++i)
        daysText[i]->SetKey(DayKey(int(i) + 1));
    for (size_t i = 0; i < dayAmounts.size() && i < 6; ++i)
        dayAmounts[i]->text = std::to_string(Rewards[i].coins + Rewards[i].lives + Rewards[i].hints);
    for (Object* mark : done)
        mark->Hide();
}

void DailyBonusManager::CloseReward() {
    rewardWindow->Hide();
    dailyBonusWindow->Hide();
}

void DailyBonusManager::ShowCalendar() {
    // The calendar as it stands: the current day waiting for its claim, or
    // the days claimed so far and the time to the next one.
    ResetAllDays();
    if (ClaimPending()) {
        Params::dailyRewardDay = Prefs::GetInt(PrefKeys::DailyRewardDay, 0);
        CheckCurrectDay();
    } else {
        int claimed = Prefs::GetInt(PrefKeys::DailyRewardDay, 0);
        for (int i = 0; i < claimed && size_t(i) < done.size(); ++i)
            done[size_t(i)]->Show();
        DrawClaimState();
    }
    rewardWindow->Hide();
    ShowEntrance(dailyBonusWindow);
}

}  // namespace tl
