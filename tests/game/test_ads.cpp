// Rewarded videos: the desktop break (its own thread, its cap, closing early),
// the wrapper's placement table, one grant per watched video, reloads and
// retries, and the shop that pays through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/ApplovinManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/OfferManager.h"
#include "economy/ShopManager.h"
#include "modes/classic/ModeClassicManager.h"
#include "modes/topleague/TopLeagueQuestionManager.h"
#include "modes/tournament/TournamentAnswerManager.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/Clock.h"
#include "platform/DesktopAdService.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/ScriptedAdService.h"
#include "platform/Ui.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

void Frames(int n) {
    for (int i = 0; i < n; ++i)
        App::StepFrame(1.0 / 60.0);
}

using testing_scene::SceneFixture;

class AdsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Resources::SetDirectories(Resources::DefaultDirectories());
        WallClock::UseVirtual(1'798'020'000.0);
        Params::money = 0;
        Params::lives = 10;
        Params::hints = 0;
        Params::adsPlacement = 0;
        auto recording = std::make_unique<RecordingAnalytics>();
        analytics = recording.get();
        Analytics::SetFirst(std::move(recording));
        SceneManager::SetBuilder([this](const std::string& name) {
            ++loads;
            auto scene = std::make_unique<Scene>(name);
            Layout::Parse(layout, name, scene->Root(), scene.get());
            return scene;
        });
    }
    void TearDown() override {
        SceneFixture::TearDown();
        AdService::Reset();
    }
    void Load() {
        SceneManager::Load("Main");
        SceneManager::ApplyPendingLoad();
        Frames(2);
    }
    ScriptedAdService& UseScripted() {
        auto s = std::make_unique<ScriptedAdService>();
        ScriptedAdService& ref = *s;
        AdService::Set(std::move(s));
        return ref;
    }
    // Starts the wrapper on the double with one video loaded.
    ScriptedAdService& Ready() {
        ScriptedAdService& ads = UseScripted();
        Load();
        ads.Trigger(AdEvent::Loaded);
        Frames(1);
        return ads;
    }
    std::string layout =
        "object Ads\n  controller ApplovinManager\n"
        "object Managers\n  controller ShopManager\n";
    RecordingAnalytics* analytics = nullptr;
    int loads = 0;
};

// ---- The desktop break ----

struct Heard {
    std::mutex mutex;
    std::vector<AdEvent> events;
    std::vector<std::thread::id> threads;
    void Add(AdEvent e) {
        std::lock_guard lock(mutex);
        events.push_back(e);
        threads.push_back(std::this_thread::get_id());
    }
};

TEST_F(AdsTest, TheDesktopBreakPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* name;
        bool closeEarly;
        std::vector<AdEvent> want;
    };
    for (auto c : std::vector<Case>{
             {"watched",
              false,
              {AdEvent::Initialized, AdEvent::Loaded, AdEvent::Displayed, AdEvent::Reward, AdEvent::Hidden}},
             {"closed early", true, {AdEvent::Initialized, AdEvent::Loaded, AdEvent::Displayed, AdEvent::Hidden}},
         }) {
        SCOPED_TRACE(c.name);
        SceneManager::Shutdown();
        DesktopAdService ads(15, 6);
        Heard heard;
        ads.Initialize([&](AdEvent e) { heard.Add(e); });
        ads.Load("unit");
        ads.WaitIdle();
        ASSERT_TRUE(ads.IsLoaded("unit"));
        ads.Show("unit");
        ASSERT_NE(ads.panel.Get(), nullptr);
        EXPECT_FALSE(ads.IsLoaded("unit"));
        Frames(60 * 5);
        if (c.closeEarly) {
            Object* close = ads.panel.Get()->Find("Panel/Close");
            ASSERT_NE(close, nullptr);
            close->Get<Button>()->Click();
        }
        Frames(60 * 11);
        ads.WaitIdle();
        EXPECT_EQ(heard.events, c.want);
        EXPECT_EQ(ads.panel.Get(), nullptr);
        for (auto id : heard.threads)
            EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST_F(AdsTest, TheDesktopBreakCountsDownItsSeconds) {
    DesktopAdService ads(15, 6);
    ads.Initialize([](AdEvent) {});
    ads.Load("unit");
    ads.WaitIdle();
    ads.Show("unit");
    Frames(1);
    auto count = [&] { return ads.panel.Get()->Find("Panel/Count")->Get<Text>()->text; };
    EXPECT_EQ(count(), "15");
    Frames(60 * 4 + 2);
    EXPECT_EQ(count(), "11");
}

TEST_F(AdsTest, PastItsHourlyCapTheDesktopBreakIsNotLoaded) {
    DesktopAdService ads(1, 2);
    Heard heard;
    ads.Initialize([&](AdEvent e) { heard.Add(e); });
    for (int i = 0; i < 2; ++i) {
        ads.Load("unit");
        ads.WaitIdle();
        ASSERT_TRUE(ads.IsLoaded("unit")) << i;
        ads.Show("unit");
        Frames(90);
    }
    ads.Load("unit");
    ads.WaitIdle();
    EXPECT_FALSE(ads.IsLoaded("unit"));
    EXPECT_EQ(heard.events.back(), AdEvent::LoadFailed);
    WallClock::Advance(3600);
    ads.Load("unit");
    ads.WaitIdle();
    EXPECT_TRUE(ads.IsLoaded("unit"));
}

// What the break reports from its thread reaches the wrapper on the main
// thread, in order: the shop's free coins are paid once, then a new video loads.
TEST_F(AdsTest, TheBreaksEventsAreHandledOnTheMainThreadInOrder) {
    auto owned = std::make_unique<DesktopAdService>(2, 6);
    DesktopAdService& ads = *owned;
    AdService::Set(std::move(owned));
    Load();
    ads.WaitIdle();
    Frames(1);
    ads.WaitIdle();
    Frames(1);
    ASSERT_TRUE(ads.IsLoaded("unit"));
    Find<ShopManager>()->FreeCoins();
    Frames(60 * 3);
    ads.WaitIdle();
    Frames(1);
    EXPECT_EQ(Params::money, 30);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Money, 0), 30);
    EXPECT_TRUE(analytics->HasEvent("ADS free coins shop"));
    ads.WaitIdle();
    Frames(1);
    EXPECT_TRUE(ads.IsLoaded("unit")) << "the next video loads after the hide";
}

// ---- The wrapper ----

// On the shipped main scene every placement a video can pay for reaches the
// handler its screen registered: that screen pays what the placement is for,
// then the placement's event is reported.
TEST_F(AdsTest, EveryPlacementReachesItsScreensHandler) {
    SceneManager::SetBuilder([](const std::string& name) { return Layout::BuildScene(name); });
    ScriptedAdService& ads = Ready();
    ASSERT_NE(ApplovinManager::instance.Get(), nullptr);
    struct Case {
        AdPlacement placement;
        std::function<void()> before;  // what the handler finds
        std::function<bool()> paid;    // what it left
    };
    int money = 0, hints = 0;
    const std::vector<Case> cases = {
        {AdPlacement::RestoreLives,
         [] {
             Params::lives = 0;
             Params::isTimer = true;
         },
         [] { return Params::lives == 10 && !Params::isTimer; }},
        {AdPlacement::ShopCoins, [] {}, [&] { return Params::money == money + 30 && Params::hints == hints; }},
        {AdPlacement::RouletteCoins, [] { Params::ruletkaOfferCount = 60; },
         [&] { return Params::money == money + 60; }},
        {AdPlacement::DailyBonusX2,
         [] {
             Params::dailyRewardDay = 1;
             Prefs::SetInt(PrefKeys::DailyRewardPending, 1);
         },
         [] { return !Prefs::HasKey(PrefKeys::DailyRewardPending); }},
        {AdPlacement::Offer4, [] {}, [&] { return Params::money == money + 30 && Params::hints == hints + 2; }},
        {AdPlacement::Offer5, [] {}, [&] { return Params::money == money && Params::hints == hints + 5; }},
        {AdPlacement::TaskVideo, [] {}, [] { return Prefs::HasKey(PrefKeys::TaskCompleted_3); }},
    };
    ASSERT_EQ(cases.size(), ApplovinManager::AllPlacements().size());
    for (const auto& p : ApplovinManager::AllPlacements()) {
        SCOPED_TRACE(int(p.placement));
        auto c = std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.placement == p.placement; });
        ASSERT_NE(c, cases.end());
        EXPECT_TRUE(ApplovinManager::Reaches(p.placement));
        analytics->records.clear();
        Log::ClearMemory();
        c->before();
        money = Params::money;
        hints = Params::hints;
        ApplovinManager::ShowRewardedAdIfLive(p.placement);
        EXPECT_TRUE(ApplovinManager::instance->onScreen);
        EXPECT_EQ(Params::adsPlacement, int(p.placement));
        ads.Trigger(AdEvent::Reward);
        ads.Trigger(AdEvent::Hidden);
        ads.Trigger(AdEvent::Loaded);
        Frames(1);
        EXPECT_FALSE(Log::Contains("its screen is gone"));
        EXPECT_TRUE(c->paid());
        if (p.event.empty()) {
            EXPECT_TRUE(analytics->records.empty());
        } else {
            EXPECT_TRUE(analytics->HasEvent(p.event)) << p.event;
        }
    }
    EXPECT_FALSE(ApplovinManager::Reaches(AdPlacement::None));
    for (int code : {0, 4, 9, -1})
        EXPECT_EQ(ApplovinManager::FindPlacement(code), nullptr) << code;
    // Gone with its screen: a handler lasts as long as the screen that registered it.
    SceneManager::Shutdown();
    for (const auto& p : ApplovinManager::AllPlacements())
        EXPECT_FALSE(ApplovinManager::Reaches(p.placement)) << int(p.placement);
}

TEST_F(AdsTest, ARewardPaysOnceForTheCodeTakenWhenTheVideoWasShown) {
    struct Case {
        const char* name;
        int code;
        int moneyAfter;
        size_t events;
    };
    for (auto c : std::vector<Case>{{"free coins", 2, 30, 1},
                                    {"never set", 0, 0, 0},
                                    {"no screen sets 4", 4, 0, 0},
                                    {"outside the table", 9, 0, 0}}) {
        SCOPED_TRACE(c.name);
        Params::money = 0;
        analytics->records.clear();
        ScriptedAdService& ads = Ready();
        Params::adsPlacement = c.code;
        ApplovinManager::instance->ShowRewardedAd();
        EXPECT_EQ(ads.shows, 1);
        // Changed while the video plays: the code of the shown video still holds.
        Params::adsPlacement = 7;
        ads.Trigger(AdEvent::Reward);
        ads.Trigger(AdEvent::Reward);
        ads.Trigger(AdEvent::Hidden);
        ads.Trigger(AdEvent::Reward);
        Frames(1);
        EXPECT_EQ(Params::money, c.moneyAfter);
        EXPECT_EQ(Params::hints, 0);
        EXPECT_EQ(analytics->records.size(), c.events);
        SceneManager::Shutdown();
    }
}

// A network may report the reward after the video's "hidden": taken shortly
// after, for that video, once.
TEST_F(AdsTest, ARewardJustAfterHiddenPaysOnce) {
    struct Case {
        const char* name;
        std::vector<AdEvent> events;  // after the show; a Hidden is followed by `late` seconds
        double late;
        int moneyAfter;
    };
    using E = AdEvent;
    for (const Case& c : std::vector<Case>{
             {"reward first", {E::Reward, E::Hidden, E::Reward}, 1, 30},
             {"reward just after hidden", {E::Hidden, E::Reward, E::Reward}, 1, 30},
             {"reward long after hidden", {E::Hidden, E::Reward}, 30, 0},
             {"display failed", {E::DisplayFailed, E::Hidden, E::Reward}, 1, 0},
         }) {
        SCOPED_TRACE(c.name);
        Params::money = 0;
        ScriptedAdService& ads = Ready();
        Params::adsPlacement = 2;
        ApplovinManager::instance->ShowRewardedAd();
        for (AdEvent e : c.events) {
            ads.Trigger(e);
            Frames(1);
            if (e == E::Hidden)
                Frames(int(c.late * 60));
        }
        Frames(1);
        EXPECT_EQ(Params::money, c.moneyAfter);
        SceneManager::Shutdown();
    }
}

TEST_F(AdsTest, NoVideoBeforeInitialisationOrWhileOneIsLoadingOrShowing) {
    ScriptedAdService& ads = UseScripted();
    Load();
    Params::adsPlacement = 2;
    ApplovinManager::instance->ShowRewardedAd();
    EXPECT_TRUE(Log::Contains("REW not loaded"));
    EXPECT_EQ(ads.shows, 0);
    ads.Trigger(AdEvent::Loaded);
    Frames(1);
    ApplovinManager::instance->ShowRewardedAd();
    ApplovinManager::instance->ShowRewardedAd();
    EXPECT_EQ(ads.shows, 1);
    EXPECT_EQ(Params::money, 0);
}

TEST_F(AdsTest, ADisplayFailureGrantsNothingAndLoadsTheNextVideo) {
    ScriptedAdService& ads = Ready();
    int loadsBefore = ads.loadRequests;
    Params::adsPlacement = 2;
    ApplovinManager::instance->ShowRewardedAd();
    ads.Trigger(AdEvent::DisplayFailed);
    ads.Trigger(AdEvent::Reward);
    Frames(1);
    EXPECT_EQ(Params::money, 0);
    EXPECT_EQ(ads.loadRequests, loadsBefore + 1);
}

TEST_F(AdsTest, AFailedLoadIsRetriedLaterAndLater) {
    ScriptedAdService& ads = UseScripted();
    Load();
    int first = ads.loadRequests;
    std::vector<double> delays;
    for (int i = 0; i < 8; ++i) {
        ads.Trigger(AdEvent::LoadFailed);
        Frames(1);
        delays.push_back(ApplovinManager::instance->retryDelay);
        int before = ads.loadRequests;
        Frames(int(delays.back() * 60) + 2);
        EXPECT_EQ(ads.loadRequests, before + 1) << i;
    }
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 32, 64, 120, 120}));
    EXPECT_EQ(ads.loadRequests, first + 8);
    ads.Trigger(AdEvent::Loaded);
    Frames(1);
    EXPECT_EQ(ApplovinManager::instance->failedLoads, 0);
}

// A reload destroys the screens and their handlers: a video that pays after
// it pays nothing. A panel that was only closed keeps its handler.
TEST_F(AdsTest, ARewardAfterAReloadIsLostButAfterAClosedPanelIsPaid) {
    layout += "object ShopScreen\n  bind ShopManager.shopScreen\n";
    ScriptedAdService& ads = Ready();
    Find<ShopManager>()->ShowShop();
    Find<ShopManager>()->FreeCoins();
    Find<ShopManager>()->CloseShop();
    ads.Trigger(AdEvent::Reward);
    ads.Trigger(AdEvent::Hidden);
    Frames(1);
    EXPECT_EQ(Params::money, 30);

    ads.Trigger(AdEvent::Loaded);
    Frames(1);
    Find<ShopManager>()->FreeCoins();
    SceneManager::Load("Main");
    Frames(2);
    ads.Trigger(AdEvent::Reward);
    Frames(1);
    EXPECT_EQ(Params::money, 30);
    EXPECT_FALSE(analytics->records.size() > 1);
}

TEST_F(AdsTest, ASecondWrapperRemovesItselfAndTheFirstKeepsItsVideo) {
    ScriptedAdService& ads = Ready();
    ApplovinManager* first = ApplovinManager::instance.Get();
    SceneManager::Load("Main");
    Frames(3);
    EXPECT_EQ(ApplovinManager::instance.Get(), first);
    EXPECT_EQ(FindAll<ApplovinManager>().size(), 1u);
    EXPECT_TRUE(ads.loaded);
    ApplovinManager::ShowRewardedAdIfLive(AdPlacement::ShopCoins);
    EXPECT_EQ(ads.shows, 1);
}

// ---- The roulette ----

TEST(Roulette, TheSectorUnderTheNeedleIsReadFromItsZ) {
    struct Case {
        float z;
        const char* label;
        int coins;
    };
    for (auto c : std::vector<Case>{{0.0f, "+100", 100},
                                    {-0.3f, "+60", 60},
                                    {0.01f, "+40", 40},
                                    {-0.29f, "+100", 100},
                                    {-0.2901f, "+60", 60},
                                    {0.7f, "+40", 40}}) {
        EXPECT_STREQ(OfferManager::PrizeLabel(c.z), c.label) << c.z;
        EXPECT_EQ(OfferManager::PrizeCoins(c.z), c.coins) << c.z;
    }
}

TEST(Roulette, TheNeedleSwingsOnWhileTheWindowRests) {
    // Decorative loops rest while the window is idle; the needle does not,
    // or a player could wait for it to stop on +100.
    Object needle("Needle"), decoration("Rays");
    auto* swing = needle.AddComponent<Animation>();
    auto* turn = decoration.AddComponent<Animation>();
    for (Animation* a : {swing, turn}) {
        a->clip.loop = true;
        a->clip.duration = 1;
        a->clip.tracks.push_back({TweenProperty::Rotation, {-80, 80, -80}});
    }
    swing->gameplay = true;
    swing->Start();
    turn->Start();
    Animation::restingWhileIdle = true;
    for (int i = 0; i < 10; ++i) {
        GameClock::BeginFrame(1.0 / 60.0);
        swing->Frame();
        turn->Frame();
    }
    Animation::restingWhileIdle = false;
    EXPECT_GT(swing->Time(), 0.1f);
    EXPECT_EQ(turn->Time(), 0.0f);
}

// ---- The shop ----

TEST_F(AdsTest, TheShopSellsOnlyForTheFullPrice) {
    struct Case {
        const char* name;
        void (ShopManager::*buy)();
        int money;
        int moneyAfter, livesAfter, hintsAfter;
        const char* event;
    };
    for (auto c : std::vector<Case>{{"lives for exactly 150", &ShopManager::BuyLives, 150, 0, 30, 0, "SHOP Buy Lives"},
                                    {"lives short by one", &ShopManager::BuyLives, 149, 149, 10, 0, nullptr},
                                    {"hints for 200", &ShopManager::BuyHints, 200, 50, 10, 3, "SHOP Buy Hints"},
                                    {"hints short", &ShopManager::BuyHints, 0, 0, 10, 0, nullptr}}) {
        SCOPED_TRACE(c.name);
        Params::money = c.money;
        Params::lives = 10;
        Params::hints = 0;
        analytics->records.clear();
        Load();
        (Find<ShopManager>()->*c.buy)();
        EXPECT_EQ(Params::money, c.moneyAfter);
        EXPECT_EQ(Params::lives, c.livesAfter);
        EXPECT_EQ(Params::hints, c.hintsAfter);
        if (c.event) {
            EXPECT_EQ(Prefs::GetInt(PrefKeys::Money, -1), c.moneyAfter);
            EXPECT_TRUE(analytics->HasEvent(c.event));
        } else {
            EXPECT_TRUE(analytics->records.empty());
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::Money));
        }
        Prefs::DeleteAll();
        SceneManager::Shutdown();
    }
}

// Hints bought with none left show at once on the hint buttons of every
// question screen, which follow the shop through the hook they install.
TEST_F(AdsTest, HintsBoughtShowAtOnceOnEveryQuestionScreen) {
    SceneManager::SetBuilder([](const std::string& name) { return Layout::BuildScene(name); });
    Load();
    // What the start loaded is set aside: no hint left, the price in hand.
    Params::hints = 0;
    Params::money = 150;
    std::vector<std::pair<const char*, HintButtons*>> screens = {
        {"classic", &Find<ModeClassicManager>()->hints},
        {"tournament", &Find<TournamentAnswerManager>()->hints},
        {"top league", &Find<TopLeagueQuestionManager>()->hints},
    };
    for (auto [name, hints] : screens) {
        hints->CheckHints();
        EXPECT_FALSE(hints->lampObj->ActiveSelf()) << name;
        EXPECT_TRUE(hints->coinsObj->ActiveSelf()) << name;
    }
    Find<ShopManager>()->BuyHints();
    EXPECT_EQ(Params::hints, 3);
    for (auto [name, hints] : screens) {
        EXPECT_TRUE(hints->lampObj->ActiveSelf()) << name;
        EXPECT_FALSE(hints->coinsObj->ActiveSelf()) << name;
    }
}

}  // namespace
}  // namespace tl
