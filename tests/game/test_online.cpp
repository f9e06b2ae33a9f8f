// The online side against the real client and a real touchline-server on
// loopback (and against the double where a test counts calls): account,
// login, display name, score posting, both leaderboards, the profile screen,
// and what happens when the server is down, slow or ends the session.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "core/PrefKeys.h"
#include "online/PlayFabManager.h"
#include "online/PostToLeaderboard.h"
#include "online/ProfileManager.h"
#include "online/UILeaderboardItem.h"
#include "platform/App.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "server/Server.h"
#include "tests/game/LoopbackPort.h"
#include "tests/game/SceneFixture.h"

namespace fs = std::filesystem;
using namespace tl;

namespace {

constexpr const char* TestScene = R"(object Managers
  controller PlayFabManager
  controller PostToLeaderboard
  controller ProfileManager
object Canvas
  rect stretch
  canvas
  include main/leaderboard.layout
  include main/profile.layout
)";

// A port on which nothing listens.
int ClosedPort() { return tl::testing_net::LoopbackPort(false).port; }

// A server that takes connections and never answers: listen, never accept.
struct SilentPort : tl::testing_net::LoopbackPort {
    SilentPort() : LoopbackPort(true) {}
};

int CountLog(std::string_view text) {
    int n = 0;
    for (auto& line : Log::Lines())
        n += line.find(text) != std::string::npos;
    return n;
}

// Lower case, so that ctest -R online picks these.
using testing_scene::SceneFixture;

class online : public SceneFixture {
public:
    std::string dir;
    std::unique_ptr<server::Server> server;
    std::shared_ptr<server::ManualClock> serverClock = std::make_shared<server::ManualClock>();
    FakeBackend* fake = nullptr;

    void SetUp() override {
        SceneFixture::SetUp();
        dir = (fs::temp_directory_path() / ("touchline-online-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        Resources::SetDirectories({std::string(TOUCHLINE_SOURCE_DIR) + "/resources"});
        SecretStore::Set(std::make_unique<FileSecretStore>(dir + "/secrets.json"));
        SceneManager::SetBuilder([](const std::string& name) {
            auto scene = std::make_unique<Scene>(name);
            Layout::Parse(TestScene, "test.layout", scene->Root(), scene.get());
            return scene;
        });
    }

    void TearDown() override {
        SceneFixture::TearDown();
        Backend::Set(nullptr);
        if (server)
            server->Stop();
        SecretStore::Set(nullptr);
        Settings::ClearOverrides();
        fs::remove_all(dir);
    }

    void StartServer(std::string country = "DE", std::vector<std::string> statistics = {}) {
        server::ServerOptions options;
        if (!statistics.empty())
            options.allowedStatistics = std::move(statistics);
        options.dbPath = dir + "/backend.db";
        options.titleId = Settings::Get("backend_title_id");
        options.defaultCountry = std::move(country);
        options.passwordOpsLimit = 1;  // the cheapest hash: tests need speed, not strength
        options.passwordMemLimit = 8192;
        options.durableWrites = false;
        options.workerThreads = 4;
        options.loginBurst = options.loginPerMinute = 0;
        options.registerBurst = options.registerPerMinute = 0;
        options.clock = serverClock;
        auto started = server::Server::Start(options);
        ASSERT_TRUE(started) << started.Error().message;
        server = std::move(*started);
    }

    void UseServer(long totalTimeoutMs = 5000) { UsePort(server->Port(), totalTimeoutMs); }
    void UsePort(int port, long totalTimeoutMs = 5000) {
        HttpBackendOptions options;
        options.baseUrl = "http://127.0.0.1:" + std::to_string(port);
        options.connectTimeoutMs = 1000;
        options.totalTimeoutMs = totalTimeoutMs;
        Backend::Set(std::make_unique<HttpBackend>(options));
    }
    void UseFake() {
        auto f = std::make_unique<FakeBackend>();
        fake = f.get();
        Backend::Set(std::move(f));
    }
    // A new process on the same saves: a fresh client, logged out.
    void Restart() {
        SceneManager::Shutdown();
        Scheduler::Clear();
        UseServer();
    }

    void LoadScene() {
        SceneManager::Load("Main");
        App::StepFrame(1.0 / 60);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            App::StepFrame(1.0 / 60);
    }
    void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
    // Runs frames until `done` holds: network replies come on real time.
    bool Until(const std::function<bool()>& done, double realSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            App::StepFrame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool LoggedIn() { return Backend::Get().IsClientLoggedIn(); }
    PlayFabManager& PlayFab() { return *Find<PlayFabManager>(); }
    PostToLeaderboard& Post() { return *Find<PostToLeaderboard>(); }

    // Another player on the same server, through the same client.
    void OtherPlayer(const std::string& email, const std::string& name, int classic, int tournaments) {
        bool done = false;
        Backend::Get().Call("RegisterPlayFabUser",
                            {{"TitleId", Settings::Get("backend_title_id")},
                             {"Email", email},
                             {"Password", "Other1Password"},
                             {"RequireBothUsernameAndEmail", false}},
                            [&](const BackendReply& r) {
                                done = true;
                                ASSERT_TRUE(r.ok) << r.error.Report();
                            });
        ASSERT_TRUE(Until([&] { return done; }));
        int pending = 2;
        if (!name.empty()) {
            ++pending;
            Backend::Get().Call("UpdateUserTitleDisplayName", {{"DisplayName", name}},
                                [&](const BackendReply&) { --pending; });
        }
        Backend::Get().Call("UpdatePlayerStatistics",
                            {{"Statistics", Json::array({{{"StatisticName", "rating_classic"}, {"Value", classic}}})}},
                            [&](const BackendReply&) { --pending; });
        Backend::Get().Call(
            "UpdatePlayerStatistics",
            {{"Statistics", Json::array({{{"StatisticName", "rating_tournaments"}, {"Value", tournaments}}})}},
            [&](const BackendReply&) { --pending; });
        ASSERT_TRUE(Until([&] { return pending == 0; }));
        Backend::Session().ticket.clear();
    }

    // Registers on a first start and logs in on a second one, as the game does.
    void RegisterAndLogIn() {
        LoadScene();
        ASSERT_TRUE(Until([] { return Log::Contains("Data updated successfull "); }));
        Restart();
        LoadScene();
        ASSERT_TRUE(Until([] { return Prefs::HasKey(PrefKeys::CountryCode); }));
    }
};

// ---- Account and login ----

TEST_F(online, FirstStartRegistersSecondStartOnlyLogsIn) {
    StartServer();
    UseServer();
    LoadScene();
    ASSERT_TRUE(Until([] { return Log::Contains("Data updated successfull "); }));
    EXPECT_TRUE(Log::Contains("No registered player"));
    EXPECT_TRUE(Log::Contains("Title Display name updated successfully"));
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Registered), 1);
    std::string name = Prefs::GetString(PrefKeys::PlayerName);
    ASSERT_TRUE(std::regex_match(name, std::regex("PLAYER[0-9]{3,4}"))) << name;
    int number = std::stoi(name.substr(6));
    EXPECT_GE(number, 100);
    EXPECT_LE(number, 9998);
    std::string id = PlayFab().playerID;
    EXPECT_TRUE(std::regex_match(id, std::regex("[a-zA-Z0-9]{10,14}"))) << id;
    EXPECT_EQ(Prefs::GetString(PrefKeys::Email), id + Settings::Get("account_email_suffix"));
    EXPECT_EQ(PlayFab().inputName->text, name);
    // The password lives in the secret store, never with the preferences.
    EXPECT_EQ(SecretStore::Get().Get(PrefKeys::Password), Settings::Get("account_password"));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Password));
    // The run that registers sends no login, so it learns neither id nor country.
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Id));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::CountryCode));
    EXPECT_FALSE(Log::Contains(Settings::Get("account_password")));

    // A scene reload within the run: still logged in, nothing sent.
    LoadScene();
    EXPECT_TRUE(PlayFab().loginItems[0]->interactable);
    EXPECT_FALSE(PlayFab()._initLoginStarted);

    // The next start logs in with the stored account.
    Restart();
    LoadScene();
    EXPECT_FALSE(PlayFab().loginItems[0]->interactable);
    ASSERT_TRUE(Until([] { return Prefs::HasKey(PrefKeys::CountryCode); }));
    EXPECT_EQ(CountLog("No registered player"), 1);
    EXPECT_TRUE(Log::Contains("EnsureLoggedIn → email mode"));
    EXPECT_TRUE(Log::Contains("Login: " + Prefs::GetString(PrefKeys::Email)));
    EXPECT_TRUE(Log::Contains("existing account"));
    EXPECT_TRUE(Log::Contains("The player's country is: DE"));
    EXPECT_EQ(Prefs::GetString(PrefKeys::CountryCode), "DE");
    EXPECT_FALSE(Prefs::GetString(PrefKeys::Id).empty());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LoginType, -1), 0);
    EXPECT_TRUE(PlayFab().loginItems[0]->interactable);
    EXPECT_EQ(Prefs::GetString(PrefKeys::PlayerName), name);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Password));
    EXPECT_FALSE(Log::Contains(Settings::Get("account_password")));
    // A second EnsureLoggedIn on the same screen object does nothing.
    Backend::Session().ticket.clear();
    int logins = CountLog("EnsureLoggedIn →");
    PlayFab().EnsureLoggedIn();
    EXPECT_EQ(CountLog("EnsureLoggedIn →"), logins);
}

TEST_F(online, RejectedCredentialsMakeANewAccountOtherFailuresKeepThem) {
    StartServer();
    UseServer();
    Prefs::SetInt(PrefKeys::Registered, 1);
    Prefs::SetString(PrefKeys::Email, "nobody@touchline.example");
    Prefs::SetString(PrefKeys::PlayerName, "Keeper");
    ASSERT_TRUE(SecretStore::Get().Set(PrefKeys::Password, "Wrong1Password").HasValue());
    // The server is down: keep everything, stay logged out.
    UsePort(ClosedPort());
    LoadScene();
    ASSERT_TRUE(Until([] { return Log::Contains("Email or Password isn't correct "); }));
    Frames(10);
    EXPECT_FALSE(LoggedIn());
    EXPECT_EQ(Prefs::GetString(PrefKeys::Email), "nobody@touchline.example");
    EXPECT_EQ(Prefs::GetString(PrefKeys::PlayerName), "Keeper");
    EXPECT_EQ(CountLog("Got PlayFabID"), 0);
    // The server is back and does not know the account: a new one.
    Restart();
    LoadScene();
    ASSERT_TRUE(Until([] { return Log::Contains("Data updated successfull "); }));
    EXPECT_NE(Prefs::GetString(PrefKeys::Email), "nobody@touchline.example");
    EXPECT_NE(Prefs::GetString(PrefKeys::PlayerName), "Keeper");
    EXPECT_TRUE(LoggedIn());
}

TEST_F(online, ServerDownAtFirstStartStoresNothingAndTheNextStartRegisters) {
    StartServer();
    UsePort(ClosedPort());
    LoadScene();
    EXPECT_TRUE(Log::Contains("No registered player"));
    Until([] { return false; }, 0.5);  // the refused registration comes back
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Registered));
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Email));
    EXPECT_FALSE(LoggedIn());
    // Leaderboards stay closed while logged out.
    PlayFab().ShowLeaderboard();
    EXPECT_FALSE(PlayFab().leaderboardPanel->ActiveSelf());
    Restart();
    LoadScene();
    ASSERT_TRUE(Until([] { return Prefs::HasKey(PrefKeys::Registered); }));
    EXPECT_TRUE(LoggedIn());
}

TEST_F(online, AnEndedSessionLogsInAgain) {
    StartServer();
    UseServer();
    RegisterAndLogIn();
    Log::ClearMemory();
    serverClock->Advance(25LL * 60 * 60 * 1000);  // the ticket is a day old
    Post().PostValueOnLeaderboard(3, false);
    ASSERT_TRUE(Until([] { return Log::Contains("Got PlayFabID"); }));
    EXPECT_TRUE(Log::Contains("session ended"));
    EXPECT_TRUE(LoggedIn());
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::LastSentRatingClassic));  // that post failed...
    Post().PostValueOnLeaderboard(3, false);
    ASSERT_TRUE(Until([] { return Log::Contains("PF rating_classic: score posted 3"); }));  // ...the next goes
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastSentRatingClassic), 3);
}

// Each login costs the server a password hash and a place in its rate limit:
// a session that ended is logged in again once, however many requests
// come back refused around it.
TEST_F(online, AnEndedSessionLogsInAgainOnlyOnce) {
    StartServer();
    UseServer();
    RegisterAndLogIn();
    Log::ClearMemory();
    serverClock->Advance(25LL * 60 * 60 * 1000);  // the ticket is a day old
    int replies = 0;
    auto profile = [&] {
        Backend::Get().Call("GetPlayerProfile", Json::object(), [&](const BackendReply&) { ++replies; });
    };
    // Refused with the old ticket, then one sent while the new login is under way.
    profile();
    profile();
    ASSERT_TRUE(Until([] { return Log::Contains("session ended"); }));
    profile();
    ASSERT_TRUE(Until([&] { return replies == 3 && LoggedIn(); }));
    Seconds(0.5);
    EXPECT_EQ(CountLog("session ended"), 1);
    EXPECT_EQ(CountLog("Got PlayFabID"), 1);
}

// ---- Display name ----

TEST_F(online, DisplayNameChanges) {
    struct Case {
        const char* what;
        bool loggedIn;
        std::string typed;
        BackendReply nameReply;
        const char* logLine;
        int nameCalls, dataCalls;
        std::string stored;
    };
    Case cases[] = {
        {"unchanged", true, "PLAYER1234", FakeBackend::Ok(), "PF: display name unchanged — skip writes", 0, 0,
         "PLAYER1234"},
        {"logged out", false, "Striker", FakeBackend::Ok(),
         "PF: not logged in — name saved locally, server update will be skipped", 0, 0, "Striker"},
        {"accepted", true, "Striker", FakeBackend::Ok({{"DisplayName", "Striker"}}),
         "Title Display name updated successfully", 1, 1, "Striker"},
        {"taken", true, "Striker", FakeBackend::Fail(400, "NameNotAvailable", 1058, "taken"),
         "Title Display name updated errorNameNotAvailable", 1, 0, "Striker"},
        {"empty", true, "", FakeBackend::Fail(400, "InvalidParams", 1000, "too short"),
         "Title Display name updated errorInvalidParams", 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::DeleteAll();
        Log::ClearMemory();
        Prefs::SetInt(PrefKeys::Registered, 1);
        Prefs::SetString(PrefKeys::PlayerName, "PLAYER1234");
        Prefs::SetString(PrefKeys::Email, "x@touchline.example");
        UseFake();
        fake->respond = [&](const std::string& op, const Json&) {
            if (op == "UpdateUserTitleDisplayName")
                return c.nameReply;
            if (op == "LoginWithEmailAddress")
                return FakeBackend::Fail(0, "ConnectionError", 0, "down");
            return FakeBackend::Ok();
        };
        if (c.loggedIn)
            fake->LogIn();
        LoadScene();
        EXPECT_EQ(PlayFab().inputName->text, "PLAYER1234");
        PlayFab().inputName->SetText(c.typed);
        PlayFab().UpdateName("");
        if (c.nameCalls) {
            EXPECT_TRUE(PlayFab().loaderName->ActiveSelf());
        }
        Frames(3);
        EXPECT_TRUE(Log::Contains(c.logLine));
        EXPECT_EQ(fake->Count("UpdateUserTitleDisplayName"), c.nameCalls);
        EXPECT_EQ(fake->Count("UpdateUserData"), c.dataCalls);
        EXPECT_EQ(Prefs::GetString(PrefKeys::PlayerName), c.stored);
        EXPECT_FALSE(PlayFab().loaderName->ActiveSelf());
        if (c.dataCalls) {
            auto& sent = fake->sent.back();
            EXPECT_EQ(sent.request["Data"]["TheName"], c.typed);
            EXPECT_EQ(sent.request["Permission"], "Public");
        }
        SceneManager::Shutdown();
    }
}

TEST_F(online, DisplayNameReachesTheLeaderboard) {
    StartServer();
    UseServer();
    RegisterAndLogIn();
    PlayFab().inputName->SetText("Striker");
    PlayFab().UpdateName("");
    ASSERT_TRUE(Until([this] { return !PlayFab().loaderName->ActiveSelf(); }));
    EXPECT_TRUE(Log::Contains("Title Display name updated successfully"));
    Post().PostValueOnLeaderboard(5, false);
    ASSERT_TRUE(Until([] { return Log::Contains("score posted 5"); }));
    PlayFab().ShowLeaderboard();
    ASSERT_TRUE(Until([this] { return !PlayFab().loadingLeaderboard->ActiveSelf(); }));
    EXPECT_EQ(PlayFab().lstLeader[0]->txtName->text, "Striker");
}

// ---- Score posting ----

TEST_F(online, PostsOnlyBetterValuesAndNotTooOften) {
    // Each step: seconds to wait first, the value, what the log says, posts so far.
    struct Step {
        double waitFirst;
        int score;
        bool tournament;
        std::string log;
        int posts;
    };
    Step steps[] = {
        {0, 0, false, "PF rating_classic: score posted 0", 1},  // the first post ever goes, also 0
        {9.9, 5, false, "PF rating_classic: throttled", 1},
        // The 5 was kept and went out by itself when the interval ended,
        // which starts the next one.
        {0.2, 5, false, "PF rating_classic: throttled", 2},
        {11, 5, false, "PF rating_classic: skip (no improvement) cached=5 new=5", 2},
        {0, 4, false, "PF rating_classic: skip (no improvement) cached=5 new=4", 2},
        {0, -3, true, "PF rating_tournaments: score posted -3", 3},  // each statistic has its own throttle
        {1, 1, true, "PF rating_tournaments: throttled", 3},
    };
    UseFake();
    fake->respond = [](const std::string&, const Json&) { return FakeBackend::Ok(); };
    fake->LogIn();
    Prefs::SetInt(PrefKeys::Registered, 1);
    LoadScene();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.log);
        Seconds(s.waitFirst);
        Log::ClearMemory();
        if (s.tournament)
            Post().PostValueOnLeaderboardTournament(s.score, false);
        else
            Post().PostValueOnLeaderboard(s.score, false);
        Frames(2);
        EXPECT_TRUE(Log::Contains(s.log));
        EXPECT_EQ(fake->Count("UpdatePlayerStatistics"), s.posts);
    }
    auto& last = fake->sent.back().request["Statistics"][0];
    EXPECT_EQ(last["StatisticName"], "rating_tournaments");
    EXPECT_EQ(last["Value"], -3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastSentRatingClassic), 5);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastSentRatingTournaments), -3);
    // A reload starts the throttle afresh; the cache still blocks what is not better.
    LoadScene();
    Log::ClearMemory();
    Post().PostValueOnLeaderboard(5, false);
    Post().PostValueOnLeaderboard(6, false);
    Frames(2);
    EXPECT_TRUE(Log::Contains("skip (no improvement) cached=5 new=5"));
    EXPECT_TRUE(Log::Contains("score posted 6"));
    // refresh skips both checks.
    Post().PostValueOnLeaderboard(1, true);
    Frames(2);
    EXPECT_TRUE(Log::Contains("score posted 1"));
}

TEST_F(online, APostWaitsFiveSecondsForTheLogin) {
    struct Case {
        double loginAfter;  // < 0: never
        bool sent;
    };
    for (Case c : {Case{3, true}, Case{-1, false}}) {
        SCOPED_TRACE(c.loginAfter);
        Prefs::DeleteAll();
        Log::ClearMemory();
        UseFake();
        fake->respond = [](const std::string& op, const Json&) {
            return op == "UpdatePlayerStatistics" ? FakeBackend::Ok() : FakeBackend::Fail(0, "ConnectionError", 0);
        };
        Prefs::SetInt(PrefKeys::Registered, 1);
        LoadScene();
        Post().PostValueOnLeaderboardTournament(1, false);
        if (c.loginAfter >= 0) {
            Seconds(c.loginAfter);
            fake->LogIn();
        }
        Seconds(6);
        EXPECT_EQ(fake->Count("UpdatePlayerStatistics"), c.sent ? 1 : 0);
        EXPECT_EQ(Log::Contains("PF rating_tournaments: not logged in, kept until the next login"), !c.sent);
        EXPECT_EQ(Prefs::HasKey(PrefKeys::LastSentRatingTournaments), c.sent);
        EXPECT_EQ(Prefs::HasKey(PrefKeys::UnsentRatingTournaments), !c.sent);
        if (!c.sent) {
            // Kept, it goes out after the next login.
            fake->LogIn();
            PlayFab().AfterLoginSteps(true);
            Frames(2);
            EXPECT_EQ(fake->Count("UpdatePlayerStatistics"), 1);
            EXPECT_EQ(Prefs::GetInt(PrefKeys::LastSentRatingTournaments), 1);
            EXPECT_FALSE(Prefs::HasKey(PrefKeys::UnsentRatingTournaments));
        }
        SceneManager::Shutdown();
    }
}

TEST_F(online, ServerSlowOrDownDuringAPostLosesNothing) {
    StartServer();
    UseServer();
    RegisterAndLogIn();
    std::string ticket = Backend::Session().ticket;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "slow" : "down");
        SilentPort silent;
        if (round == 0)
            UsePort(silent.port, 300);
        else
            UsePort(ClosedPort(), 300);
        Backend::Session().ticket = ticket;  // the same session, an unreachable server
        Log::ClearMemory();
        Post().PostValueOnLeaderboard(7, true);
        ASSERT_TRUE(Until([] { return Log::Contains("ConnectionError"); }));
        EXPECT_FALSE(Prefs::HasKey(PrefKeys::LastSentRatingClassic));
        EXPECT_TRUE(LoggedIn());  // only a 401 ends the session
    }
    // The server answers again: the same value goes out.
    UseServer();
    Backend::Session().ticket = ticket;
    Post().PostValueOnLeaderboard(7, false);
    ASSERT_TRUE(Until([] { return Log::Contains("PF rating_classic: score posted 7"); }));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastSentRatingClassic), 7);
}

// ---- Leaderboards ----

TEST_F(online, BothLeaderboardsFillTheRowsAndMarkTheOwnOne) {
    StartServer();
    UseServer();
    OtherPlayer("first@touchline.example", "Ace", 30, 1);
    OtherPlayer("second@touchline.example", "", 20, 4);
    RegisterAndLogIn();
    Post().PostValueOnLeaderboard(25, false);
    Post().PostValueOnLeaderboardTournament(2, false);
    ASSERT_TRUE(Until([] { return CountLog("score posted") == 2; }));
    std::string ownName = Prefs::GetString(PrefKeys::PlayerName);

    struct Expect {
        std::function<void()> show;
        std::string head;
        std::vector<std::string> names, values;
        int ownRow;
    };
    Expect boards[] = {
        {[this] { PlayFab().ShowLeaderboard(); },
         "key_leaderboard_balls",
         {"Ace", ownName, "Player"},
         {"30", "25", "20"},
         1},
        {[this] { PlayFab().ShowTournamentLeaderboard(); },
         "key_leaderboard_wins",
         {"Player", ownName, "Ace"},
         {"4", "2", "1"},
         1},
    };
    for (auto& b : boards) {
        SCOPED_TRACE(b.head);
        Log::ClearMemory();
        b.show();
        EXPECT_TRUE(PlayFab().leaderboardPanel->ActiveSelf());
        EXPECT_TRUE(PlayFab().loadingLeaderboard->ActiveSelf());
        ASSERT_TRUE(Until([this] { return !PlayFab().loadingLeaderboard->ActiveSelf(); }));
        EXPECT_TRUE(Log::Contains(" Leaderboard count 3"));
        EXPECT_EQ(PlayFab().valueHead->key, b.head);
        auto& rows = PlayFab().lstLeader;
        ASSERT_EQ(rows.size(), 10u);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i]->txtRank->text, std::to_string(i + 1));
            EXPECT_EQ(rows[i]->bgImage->ActiveSelf(), int(i) == b.ownRow);
            if (i < 3) {
                EXPECT_EQ(rows[i]->txtName->text, b.names[i]);
                EXPECT_EQ(rows[i]->txtScore->text, b.values[i]);
            } else {
                // A rank nobody holds shows its number and nothing else.
                EXPECT_EQ(rows[i]->txtName->text, "");
                EXPECT_EQ(rows[i]->txtScore->text, "");
                EXPECT_EQ(rows[i]->countryFlag->color.a, 0);
            }
        }
        EXPECT_EQ(rows[size_t(b.ownRow)]->countryFlag->picture.path, "flags/de");
        EXPECT_EQ(PlayFabManager::leaderboardItems.size(), 3u);
    }
    // The server goes down while the panel is open: the rows stay as they were.
    SilentPort silent;
    std::string ticket = Backend::Session().ticket;
    UsePort(silent.port, 300);
    Backend::Session().ticket = ticket;
    PlayFab().ShowLeaderboard();
    ASSERT_TRUE(Until([this] { return PlayFab().unavailableLeaderboard->ActiveSelf(); }));
    EXPECT_TRUE(PlayFab().leaderboardPanel->ActiveSelf());
    EXPECT_TRUE(PlayFab().loadingLeaderboard->ActiveSelf());
    EXPECT_EQ(PlayFab().lstLeader[0]->txtName->text, "Player");
    EXPECT_EQ(PlayFab().lstLeader[0]->txtScore->text, "4");
}

// The daily puzzle's best streak on touchline-server as it comes (its board
// and its tab there) and on one started without that statistic, as a hosted
// title without it answers: StatisticNotFound for it alone, the tab gone,
// the other two boards posted and shown as ever, and the streak kept and
// offered once more at the next start.
void DailyStreakBoard(online& t, std::vector<std::string> statistics) {
    const bool has = statistics.empty();  // the server's own list
    t.StartServer("DE", std::move(statistics));
    t.UseServer();
    t.OtherPlayer("first@touchline.example", "Ace", 30, 1);
    t.RegisterAndLogIn();
    Log::ClearMemory();
    // The streak first: its refusal must hold nothing else back.
    t.Post().PostValueOnLeaderboardDaily(3, false);
    t.Post().PostValueOnLeaderboard(25, false);
    t.Post().PostValueOnLeaderboardTournament(2, false);
    ASSERT_TRUE(t.Until([&] {
        return CountLog("score posted") == (has ? 3 : 2) &&
               (has || Log::Contains("PF rating_daily: the backend has no such statistic"));
    }));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastSentRatingClassic), 25);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LastSentRatingTournaments), 2);
    EXPECT_EQ(Prefs::HasKey(PrefKeys::LastSentRatingDaily), has);
    EXPECT_EQ(PostToLeaderboard::BackendLacks(Board::Daily), !has);
    // Kept where it could not go, as a value a wait held back.
    EXPECT_EQ(Prefs::HasKey(PrefKeys::UnsentRatingDaily), !has);

    // The daily tab: a board of the best streaks, or gone, its press showing
    // the classic board.
    t.PlayFab().ShowDailyLeaderboard();
    ASSERT_TRUE(t.Until([&] { return !t.PlayFab().loadingLeaderboard->ActiveSelf(); }));
    const std::vector<Object*>& tabs = t.PlayFab().tabs;
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[2]->ActiveSelf(), has);
    EXPECT_EQ(t.PlayFab().valueHead->key, has ? "key_leaderboard_streak" : "key_leaderboard_balls");
    EXPECT_EQ(t.PlayFab().lstLeader[0]->txtScore->text, has ? "3" : "30");
    // The tabs shown share the row evenly, side by side.
    const float width = tabs[0]->rect.size.x;
    EXPECT_FLOAT_EQ(width, has ? (960.f - 40) / 3 : (960.f - 20) / 2);
    EXPECT_FLOAT_EQ(tabs[1]->rect.pos.x - tabs[0]->rect.pos.x, width + 20);
    EXPECT_FLOAT_EQ(tabs[0]->rect.pos.x, -480 + width / 2);
    t.PlayFab().ShowTournamentLeaderboard();
    ASSERT_TRUE(t.Until([&] { return !t.PlayFab().loadingLeaderboard->ActiveSelf(); }));
    EXPECT_EQ(t.PlayFab().lstLeader[1]->txtScore->text, "1");

    // A better streak in the same run: posted, or kept without asking again.
    Log::ClearMemory();
    t.Seconds(11);
    t.Post().PostValueOnLeaderboardDaily(4, false);
    ASSERT_TRUE(t.Until([&] { return Log::Contains(has ? "rating_daily: score posted 4" : "statistic, kept"); }));
    EXPECT_EQ(Prefs::GetInt(has ? PrefKeys::LastSentRatingDaily : PrefKeys::UnsentRatingDaily), 4);
    if (has)
        return;
    // The next start asks once more; the server still lacks it.
    t.Restart();
    Log::ClearMemory();
    t.LoadScene();
    ASSERT_TRUE(t.Until([] { return Log::Contains("PF rating_daily: the backend has no such statistic"); }));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::UnsentRatingDaily), 4);
    EXPECT_TRUE(PostToLeaderboard::BackendLacks(Board::Daily));
}

TEST_F(online, TheDailyStreakBoardOnTheServerAsItComes) { DailyStreakBoard(*this, {}); }

TEST_F(online, TheDailyStreakBoardOnAServerWithoutIt) {
    DailyStreakBoard(*this, {"rating_classic", "rating_tournaments"});
}

TEST_F(online, LeaderboardEntriesWithoutNameCountryOrOwnId) {
    UseFake();
    fake->LogIn();
    Prefs::SetInt(PrefKeys::Registered, 1);
    Json entries = Json::array({
        {{"PlayFabId", "A"}, {"DisplayName", ""}, {"StatValue", 9}, {"Position", 0}},
        {{"PlayFabId", "B"}, {"StatValue", 8}, {"Position", 1}, {"Profile", {{"Locations", Json::array()}}}},
        {{"PlayFabId", "C"},
         {"DisplayName", "Cee"},
         {"StatValue", 7},
         {"Position", 2},
         {"Profile", {{"Locations", Json::array({{{"CountryCode", "GB"}}})}}}},
    });
    fake->respond = [&](const std::string&, const Json&) { return FakeBackend::Ok({{"Leaderboard", entries}}); };
    LoadScene();
    PlayFab().ShowTournamentLeaderboard();
    Frames(2);
    auto& rows = PlayFab().lstLeader;
    EXPECT_EQ(rows[0]->txtName->text, "Player");
    EXPECT_EQ(rows[0]->countryFlag->picture.path, "flags/0");
    EXPECT_EQ(rows[1]->countryFlag->picture.path, "flags/0");
    EXPECT_EQ(rows[2]->countryFlag->picture.path, "flags/gb");
    for (auto* row : rows)
        EXPECT_FALSE(row->bgImage->ActiveSelf());  // "id" is not stored
    auto& request = fake->sent.back().request;
    EXPECT_EQ(request["StatisticName"], "rating_tournaments");
    EXPECT_EQ(request["StartPosition"], 0);
    EXPECT_EQ(request["MaxResultsCount"], 40);
    EXPECT_EQ(request["ProfileConstraints"]["ShowLocations"], true);
    // The own entry is marked wherever it stands.
    Prefs::SetString(PrefKeys::Id, "C");
    PlayFab().ShowTournamentLeaderboard();
    Frames(2);
    EXPECT_TRUE(rows[2]->bgImage->ActiveSelf());
    EXPECT_FALSE(rows[0]->bgImage->ActiveSelf());
}

// ---- Profile ----

TEST_F(online, ProfileShowsLeagueBallsWinsAndFlag) {
    struct Case {
        int league, balls, wins;
        std::string country;
        std::string cup, key, flag;
    };
    Case cases[] = {
        {0, 0, 0, "", "leagues/0", "key_amateur_3", "flags/0"},  // a fresh install
        {3, 42, 2, "FR", "leagues/3", "key_stars_3", "flags/fr"},
        {14, 900, 17, "DE", "leagues/14", "key_champ_1", "flags/de"},
        {20, 5, 0, "US", "leagues/0", "key_amateur_3", "flags/us"},
    };
    UseFake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cup);
        Prefs::DeleteAll();
        Prefs::SetInt(PrefKeys::Registered, 1);
        if (c.league)
            Prefs::SetInt(PrefKeys::League, c.league);
        if (c.balls)
            Prefs::SetInt(PrefKeys::CurrentBalls, c.balls);
        if (c.wins)
            Prefs::SetInt(PrefKeys::TournamentWins, c.wins);
        if (!c.country.empty())
            Prefs::SetString(PrefKeys::CountryCode, c.country);
        LoadScene();
        auto& p = *Find<ProfileManager>();
        EXPECT_EQ(p.cup->picture.path, c.cup);
        EXPECT_EQ(p.leagueName->key, c.key);
        EXPECT_EQ(p.balls->text, std::to_string(c.balls));
        EXPECT_EQ(p.tournamentWins->text, std::to_string(c.wins));
        EXPECT_EQ(p.flag->picture.path, c.flag);
        // What is earned later shows when the screen is shown again.
        Prefs::SetInt(PrefKeys::CurrentBalls, c.balls + 1);
        Frames(2);
        EXPECT_EQ(p.balls->text, std::to_string(c.balls));
        p.ShowProfile();
        EXPECT_TRUE(p.profileScreen->ActiveSelf());
        EXPECT_EQ(p.balls->text, std::to_string(c.balls + 1));
        p.HideProfile();
        EXPECT_FALSE(p.profileScreen->ActiveSelf());
    }
    EXPECT_EQ(PlayFab().inputName->characterLimit, 10);
}

}  // namespace
