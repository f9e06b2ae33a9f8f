// The lives countdown: its clock face, the time away in every order of the
// leave and return notifications, the recomputation from the stored pair and
// the refills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/TimerCount.h"
#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace tl {
namespace {

const char* ShownTimer =
    "object TimerScreen\n"
    "  controller TimerCount\n"
    "  bind TimerCount.TimerScreen\n"
    "  object Time\n"
    "    text \"\"\n"
    "    bind TimerCount.timer\n";

class Countdown : public testing::Test {
protected:
    void SetUp() override {
        Log::ClearMemory();
        SceneManager::Shutdown();
        Scheduler::Clear();
        Prefs::DeleteAll();
        WallClock::UseVirtual(1'798'020'000.0);  // 2026-12-23 10:00 UTC
        Params::lives = 0;
        Params::money = 0;
        Params::isTimer = true;
        Params::adsPlacement = 0;
        SceneManager::SetBuilder([this](const std::string& name) {
            ++loads;
            auto scene = std::make_unique<Scene>(name);
            Layout::Parse(layout, name, scene->Root(), scene.get());
            return scene;
        });
    }
    void TearDown() override {
        SceneManager::Shutdown();
        Scheduler::Clear();
        Prefs::DeleteAll();
        Params::isTimer = false;
        Params::lives = Params::startLives;
    }
    TimerCount* Start() {
        SceneManager::Load("Main");
        SceneManager::ApplyPendingLoad();
        return Find<TimerCount>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            App::StepFrame(1.0 / 60.0);
    }
    static void StorePair(double secondsAgo, std::string_view secLeft) {
        auto then = DateTime::FromUnixSeconds(WallClock::NowUnixSeconds() - secondsAgo);
        Prefs::SetString(PrefKeys::Time, then.ToBinaryText());
        Prefs::SetString(PrefKeys::SecLeft, secLeft);
    }

    std::string layout = ShownTimer;
    int loads = 0;
};

TEST(CountdownFace, MinutesAndTwoDigitSeconds) {
    struct Case {
        double seconds;
        const char* shown;
    };
    for (auto c : std::vector<Case>{{600, "10:00"}, {65, "1:05"}, {9, "0:09"}, {60.5, "1:00"},
                                    {59.98, "0:59"}, {0, "0:00"}, {-0.5, "0:00"}})
        EXPECT_EQ(TimerCount::FormatTime(c.seconds), c.shown) << c.seconds;
}

// Whatever order the platform sends them in, the time away comes off the wait.
TEST_F(Countdown, TheTimeAwayIsTakenOffInEveryOrderOfNotifications) {
    using Step = void (*)(TimerCount&);
    struct Named {
        const char* name;
        std::vector<Step> steps;
    };
    Step focusOff = [](TimerCount& t) { t.Focus(false); };
    Step focusOn = [](TimerCount& t) { t.Focus(true); };
    Step pause = [](TimerCount& t) { t.Pause(true); };
    Step resume = [](TimerCount& t) { t.Pause(false); };
    std::vector<Named> leaving = {
        {"focus off, pause", {focusOff, pause}},
        {"pause, focus off", {pause, focusOff}},
        {"focus off", {focusOff}},
        {"pause", {pause}},
    };
    std::vector<Named> returning = {
        {"resume, focus on", {resume, focusOn}},
        {"focus on, resume", {focusOn, resume}},
        {"resume", {resume}},
        {"focus on", {focusOn}},
    };
    for (auto& out : leaving) {
        for (auto& back : returning) {
            SCOPED_TRACE(std::string(out.name) + " / " + back.name);
            Prefs::DeleteAll();
            TimerCount* t = Start();
            ASSERT_NE(t, nullptr);
            t->secToWait = 240;
            for (Step s : out.steps)
                s(*t);
            WallClock::Advance(180);
            for (Step s : back.steps)
                s(*t);
            EXPECT_NEAR(t->secToWait, 60, 1e-6);
            // The pair stored on coming back holds what is left from now on.
            EXPECT_EQ(TextToReal(Prefs::GetString(PrefKeys::SecLeft)).value_or(-1), t->secToWait);
            auto stored = DateTime::FromBinaryText(Prefs::GetString(PrefKeys::Time));
            ASSERT_TRUE(stored);
            EXPECT_NEAR(DateTime::Now().SecondsSince(*stored), 0, 1e-6);
            // A second time away counts as well.
            for (Step s : out.steps)
                s(*t);
            WallClock::Advance(30);
            for (Step s : back.steps)
                s(*t);
            EXPECT_NEAR(t->secToWait, 30, 1e-6);
        }
    }
}

// A closed game comes back as a new start, which recomputes from the pair:
// a pause before the quit keeps the moment the game went away.
TEST_F(Countdown, QuitStoresThePairOnlyWhenNothingWasStoredOnLeaving) {
    struct Case {
        const char* name;
        bool pauseFirst;
        double pauseToQuit;
    };
    for (auto c : std::vector<Case>{{"quit", false, 0}, {"pause, then quit later", true, 100}}) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        TimerCount* t = Start();
        t->secToWait = 240;
        if (c.pauseFirst)
            t->Pause(true);
        WallClock::Advance(c.pauseToQuit);
        t->Quit();
        WallClock::Advance(180 - c.pauseToQuit);
        TimerCount* again = Start();
        EXPECT_NEAR(again->secToWait, 60, 1e-6);
        EXPECT_EQ(TimerCount::FormatTime(again->secToWait), "1:00");
    }
}

TEST_F(Countdown, AFocusNotificationWithoutLeavingKeepsTheWait) {
    TimerCount* t = Start();
    t->secToWait = 240;
    t->Focus(true);
    t->Pause(false);
    EXPECT_EQ(t->secToWait, 240);
}

TEST_F(Countdown, AHiddenCountdownStoresNothing) {
    layout = std::string("object Holder hidden\n") + "  object TimerScreen\n    controller TimerCount\n";
    TimerCount* t = Start();
    t->Focus(false);
    t->Pause(true);
    t->Quit();
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Time));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::SecLeft));
}

TEST_F(Countdown, FirstStartRecomputesFromThePair) {
    struct Case {
        const char* name;
        bool time, secLeft;
        const char* secLeftText;
        double ago;
        double want;  // -1: refilled
    };
    for (auto c : std::vector<Case>{
             {"no pair", false, false, "", 0, 600},
             {"Time alone", true, false, "", 10, 600},
             {"SecLeft alone", false, true, "240", 0, 600},
             {"unreadable seconds", true, true, "soon", 10, 600},
             {"three minutes away", true, true, "240", 180, 60},
             {"clock set back", true, true, "240", -3600, 600},
             {"twenty minutes away", true, true, "240", 1200, -1},
         }) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        Params::lives = 0;
        if (c.time)
            StorePair(c.ago, c.secLeftText);
        if (!c.secLeft)
            Prefs::DeleteKey(PrefKeys::SecLeft);
        else if (!c.time)
            Prefs::SetString(PrefKeys::SecLeft, c.secLeftText);
        TimerCount* t = Start();
        if (c.want < 0) {
            EXPECT_TRUE(SceneManager::LoadPending());
            EXPECT_EQ(Params::lives, 10);
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::Time));
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::SecLeft));
        } else {
            EXPECT_NEAR(t->secToWait, c.want, 1e-6);
            EXPECT_FALSE(SceneManager::LoadPending());
        }
    }
}

TEST_F(Countdown, CountsDownInWholeSecondsAndRefillsAtZero) {
    TimerCount* t = Start();
    Frames(1);
    EXPECT_EQ(t->timer->text, "10:00");
    Frames(60);
    EXPECT_EQ(t->timer->text, "9:59");
    Frames(60 * 598);
    EXPECT_EQ(t->timer->text, "0:01");
    EXPECT_EQ(loads, 1);
    Frames(90);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(Params::lives, 10);
    EXPECT_FALSE(Params::isTimer);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Lives), 10);
    EXPECT_EQ(Find<TimerCount>()->secToWait, 600);
}

// A fraction steps past zero in one frame, which does nothing; the next refills.
TEST_F(Countdown, AFractionalWaitRefillsOnTheFrameAfterItPassesZero) {
    TimerCount* t = Start();
    t->secToWait = 0.5;
    t->timeLeft = 0.99f;
    Frames(1);
    EXPECT_LT(t->secToWait, 0);
    EXPECT_FALSE(SceneManager::LoadPending());
    t->Frame();
    EXPECT_EQ(t->timer->text, "0:00");
    EXPECT_TRUE(SceneManager::LoadPending());
}

TEST_F(Countdown, PayingRefillsOnlyWithEnoughCoinsAndSetsTenLives) {
    struct Case {
        int money, lives;
        bool refilled;
        int moneyAfter;
    };
    for (auto c : std::vector<Case>{{99, 0, false, 99}, {100, 0, true, 0}, {250, 3, true, 150}}) {
        SCOPED_TRACE(c.money);
        Prefs::DeleteAll();
        TimerCount* t = Start();
        StorePair(0, "240");
        Params::money = c.money;
        Params::lives = c.lives;
        t->RestoreLives();
        EXPECT_EQ(SceneManager::LoadPending(), c.refilled);
        EXPECT_EQ(Params::money, c.moneyAfter);
        EXPECT_EQ(Params::lives, c.refilled ? 10 : c.lives);
        EXPECT_EQ(Prefs::HasKey(PrefKeys::Time), !c.refilled);
        if (c.refilled) {
            EXPECT_EQ(Prefs::GetInt(PrefKeys::Money, -1), c.moneyAfter);
            EXPECT_EQ(Prefs::GetInt(PrefKeys::Lives), 10);
            EXPECT_EQ(t->secToWait, 0);
            // A second press before the reload takes no more coins.
            t->RestoreLives();
            EXPECT_EQ(Params::money, c.moneyAfter);
        }
        SceneManager::ApplyPendingLoad();
    }
}

// After a refill, nothing may bring the pair back before the reload.
TEST_F(Countdown, NoNotificationStoresThePairAfterARefill) {
    TimerCount* t = Start();
    t->Focus(false);
    t->Pause(true);
    WallClock::Advance(1200);
    t->Pause(false);
    EXPECT_TRUE(SceneManager::LoadPending());
    t->Focus(true);
    t->Focus(false);
    t->Quit();
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Time));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::SecLeft));
}

TEST_F(Countdown, TheVideoAsksForPlacementOneAndItsRewardRefills) {
    TimerCount* t = Start();
    t->ShowRewardedAds();
    EXPECT_EQ(Params::adsPlacement, 1);
    EXPECT_TRUE(Log::Contains("REW not loaded"));
    EXPECT_FALSE(SceneManager::LoadPending());
    t->RestoreLivesAds();
    EXPECT_EQ(Params::lives, 10);
    EXPECT_EQ(t->secToWait, 0);
    EXPECT_TRUE(SceneManager::LoadPending());
}

TEST_F(Countdown, ClosingStoresNothingAndKeepsTheLives) {
    TimerCount* t = Start();
    t->ShowGameScreen();
    EXPECT_FALSE(t->GetObject()->ActiveSelf());
    EXPECT_TRUE(SceneManager::LoadPending());
    EXPECT_EQ(Params::lives, 0);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Time));
}

}  // namespace
}  // namespace tl
