#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/GameManager.h"
#include "core/Params.h"
#include "platform/Analytics.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Device.h"
#include "platform/Haptics.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/OpenUrl.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;
using namespace tl;

// ---- The main-thread queue ----

TEST(MainThreadQueue, RunsInOrderAndLeavesLatePostsForTheNextFrame) {
    MainThreadQueue::Clear();
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i)
        MainThreadQueue::Post([&ran, i] {
            ran.push_back(i);
            MainThreadQueue::Post([&ran, i] { ran.push_back(10 + i); });
        });
    EXPECT_EQ(MainThreadQueue::RunAll(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(MainThreadQueue::Pending(), 3u);
    EXPECT_EQ(MainThreadQueue::RunAll(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 10, 11, 12}));
    EXPECT_EQ(MainThreadQueue::RunAll(), 0u);
}

TEST(MainThreadQueue, ManyThreadsPostWhileTheMainThreadRuns) {
    MainThreadQueue::Clear();
    constexpr int Threads = 8, PerThread = 2000;
    std::vector<std::vector<int>> seen(Threads);  // touched on the main thread only
    std::atomic<int> posted = 0, refused = 0;
    std::vector<std::thread> producers;
    for (int t = 0; t < Threads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                // The main thread keeps up, so a full queue only slows a producer down.
                while (!MainThreadQueue::Post([&seen, t, i] { seen[t].push_back(i); })) {
                    ++refused;
                    std::this_thread::yield();
                }
                ++posted;
            }
        });
    size_t ran = 0;
    while (ran < size_t(Threads * PerThread)) {
        ran += MainThreadQueue::RunAll();
        EXPECT_LE(MainThreadQueue::Pending(), MainThreadQueue::Capacity);
    }
    for (auto& p : producers)
        p.join();
    EXPECT_EQ(MainThreadQueue::RunAll(), 0u);
    // Each thread's actions ran exactly once, in the order it posted them.
    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(PerThread));
        for (int i = 0; i < PerThread; ++i)
            ASSERT_EQ(seen[t][i], i);
    }
    if (refused > 0) {
        MainThreadQueue::RunAll();
        EXPECT_TRUE(Log::Contains("actions dropped"));
    }
}

TEST(MainThreadQueue, BoundedAndSurvivesAFailingAction) {
    MainThreadQueue::Clear();
    Log::ClearMemory();
    int ran = 0;
    for (size_t i = 0; i < MainThreadQueue::Capacity; ++i)
        ASSERT_TRUE(MainThreadQueue::Post([&ran] { ++ran; }));
    EXPECT_FALSE(MainThreadQueue::Post([&ran] { ran += 1000; }));
    EXPECT_FALSE(MainThreadQueue::Post(nullptr));
    EXPECT_EQ(MainThreadQueue::RunAll(), MainThreadQueue::Capacity);
    EXPECT_EQ(ran, int(MainThreadQueue::Capacity));
    EXPECT_TRUE(Log::Contains("1 actions dropped"));

    MainThreadQueue::Post([] { throw std::runtime_error("boom"); });
    MainThreadQueue::Post([&ran] { ran = -1; });
    EXPECT_EQ(MainThreadQueue::RunAll(), 2u);
    EXPECT_EQ(ran, -1);
    EXPECT_TRUE(Log::Contains("boom"));
}

// ---- Haptics ----

TEST(Haptics, TheDoubleRecordsAndTheDesktopNeverFails) {
    Haptics::Set(std::make_unique<RecordingHaptics>());
    Haptics::Get().Impact(HapticStrength::Light);
    Haptics::Get().Impact(HapticStrength::Medium);
    auto& recorded = dynamic_cast<RecordingHaptics&>(Haptics::Get());
    EXPECT_EQ(recorded.requests, (std::vector<HapticStrength>{HapticStrength::Light, HapticStrength::Medium}));

    {
        // No window and, on a test machine, no controller: nothing happens.
        DesktopHaptics desktop;
        desktop.Impact(HapticStrength::Light);
        desktop.Impact(HapticStrength::Medium);
    }
    Haptics::Set(nullptr);  // back to a recording double
    EXPECT_NE(dynamic_cast<RecordingHaptics*>(&Haptics::Get()), nullptr);
}

TEST(Haptics, NothingIsRequestedWhileVibrationIsOff) {
    auto recorder = std::make_unique<RecordingHaptics>();
    RecordingHaptics* rec = recorder.get();
    Haptics::Set(std::move(recorder));
    GameManager gm;
    Params::isVibroOn = false;
    gm.VibroLight();
    gm.VibroMedium();
    EXPECT_TRUE(rec->requests.empty());
    Params::isVibroOn = true;
    gm.VibroLight();
    gm.VibroMedium();
    ASSERT_EQ(rec->requests.size(), 2u);
    EXPECT_EQ(rec->requests[0], HapticStrength::Light);
    EXPECT_EQ(rec->requests[1], HapticStrength::Medium);
    Params::isVibroOn = false;
}

// ---- Device ----

TEST(Device, HeadlessValuesAndSetters) {
    Device::Reset();
    EXPECT_EQ(Device::ScreenWidth(), 1080);
    EXPECT_EQ(Device::ScreenHeight(), 1920);
    EXPECT_EQ(Device::Dpi(), 420.f);
    EXPECT_EQ(Device::SafeArea(), (Rect{0, 0, 1080, 1920}));
    EXPECT_EQ(Device::Language(), "English");

    Device::SetScreen(540, 960, 96);
    EXPECT_EQ(Device::SafeArea(), (Rect{0, 0, 540, 960}));
    Device::SetSafeArea(Rect{0, 40, 540, 900});
    EXPECT_EQ(Device::SafeArea(), (Rect{0, 40, 540, 900}));
    Device::SetLanguage("German");
    EXPECT_EQ(Device::Language(), "German");
    Device::Reset();
}

TEST(Device, LanguageFromLocale) {
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"fr_FR.UTF-8", "French"},
        {"de_AT.UTF-8@euro", "German"},
        {"it", "Italian"},
        {"pt_BR:en", "Portuguese"},
        {"ru_RU.KOI8-R", "Russian"},
        {"es_MX", "Spanish"},
        {"en_GB.UTF-8", "English"},
        {"C", "English"},
        {"POSIX", "English"},
        {"C.UTF-8", "English"},
        {"ja_JP.UTF-8", "Japanese"},
        {"xx_YY", "Unknown"},
        {"", "Unknown"},
        {"FR_fr", "French"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Device::LanguageFromLocale(c.locale), c.language) << c.locale;
}

TEST(Device, LanguageFromEnvironmentFollowsGettextOrder) {
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names) {
        if (const char* v = std::getenv(n))
            saved.emplace_back(n, v);
        unsetenv(n);
    }
    EXPECT_EQ(Device::LanguageFromEnvironment(), "English");
    setenv("LANG", "es_ES.UTF-8", 1);
    EXPECT_EQ(Device::LanguageFromEnvironment(), "Spanish");
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(Device::LanguageFromEnvironment(), "Italian");
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(Device::LanguageFromEnvironment(), "Russian");
    setenv("LANGUAGE", "", 1);  // empty counts as unset
    EXPECT_EQ(Device::LanguageFromEnvironment(), "Russian");
    setenv("LANGUAGE", "fr:de", 1);
    EXPECT_EQ(Device::LanguageFromEnvironment(), "French");
    for (const char* n : names)
        unsetenv(n);
    for (auto& [n, v] : saved)
        setenv(n.c_str(), v.c_str(), 1);
}

// ---- Opening addresses ----

TEST(OpenUrl, OnlyWebAndMailAddressesAreHandedOn) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://touchline.example/privacy", true},
        {"http://127.0.0.1:8080/health", true},
        {"HTTPS://Example.com", true},
        {"mailto:team@touchline.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"https:///etc", false},
        {"mailto:", false},
        {"https://a.example/x y", false},
        {"https://a.example/\n--help", false},
        {"", false},
    };
    auto recorder = std::make_unique<RecordingUrlOpener>();
    auto* opened = &recorder->opened;
    OpenUrl::Set(std::move(recorder));
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(OpenUrl::IsAllowed(c.url), c.allowed) << c.url;
        EXPECT_EQ(OpenUrl::Open(c.url), c.allowed) << c.url;
        if (c.allowed)
            expected.push_back(c.url);
    }
    EXPECT_EQ(*opened, expected);
    EXPECT_TRUE(Log::Contains("refused to open \"file:///etc/passwd\""));
    // The desktop opener refuses the same addresses before reaching the desktop.
    DesktopUrlOpener desktop;
    EXPECT_FALSE(desktop.Open("file:///etc/passwd"));
    OpenUrl::Set(nullptr);
}

// ---- The clipboard ----

TEST(Clipboard, TakesUtf8TextAndRefusesWhatTheDesktopWouldCutOrMangle) {
    struct Case {
        std::string text;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"Touchline #73 3/6 \U0001F7E5\U0001F7E5\U0001F7E9", true},
        {"Загадка #79", true},
        {"", true},
        {std::string("Touch\0line", 10), false},  // a NUL would end it early
        {"\xC3", false},                          // a sequence cut short
        {"\xC0\xAF", false},                      // an overlong slash
        {"\xED\xA0\x80", false},                  // a UTF-16 half
        {"\xF4\x90\x80\x80", false},              // past U+10FFFF
        {"\xFF", false},
    };
    Clipboard::Set(std::make_unique<MemoryClipboard>());
    for (const Case& c : cases) {
        ASSERT_TRUE(Clipboard::Get().SetText("before"));
        EXPECT_EQ(Clipboard::IsAcceptable(c.text), c.taken) << c.text;
        Expected<void> set = Clipboard::Get().SetText(c.text);
        EXPECT_EQ(set.HasValue(), c.taken) << c.text;
        // A refused text leaves what the clipboard held.
        EXPECT_EQ(Clipboard::Get().GetText(), c.taken ? c.text : "before") << c.text;
    }
    // The desktop's refuses the same before reaching SDL, and without the
    // window's video says why instead of failing quietly.
    DesktopClipboard desktop;
    EXPECT_FALSE(desktop.SetText(std::string("a\0b", 3)));
    Expected<void> noVideo = desktop.SetText("Touchline");
    EXPECT_FALSE(noVideo);
    if (!noVideo) {
        EXPECT_NE(noVideo.Error().message.find("cannot set the clipboard"), std::string::npos);
    }
    Clipboard::Set(nullptr);
    EXPECT_EQ(Clipboard::Get().GetText(), "");
}

// ---- Analytics ----

TEST(Analytics, FileServiceAppendsOneJsonLinePerReport) {
    fs::path dir = fs::temp_directory_path() / ("touchline-analytics-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "analytics.jsonl").string();
    std::ofstream(path) << "{\"kind\":\"earlier run\"}\n";
    WallClock::UseVirtual(DateTime::FromLocalIso("2026-12-23T10:00:00")->ToUnixSeconds());
    {
        FileAnalytics analytics(path);
        analytics.Start();
        analytics.Event("SHOP Buy Lives");
        analytics.Event("Report mistake club", Json{{"club", "Kaiserslautern"}, {"id", 12}});
        analytics.ProfileIncrement("Player Balls", 1);
        analytics.ProfileSet("Player Name", "PLAYER\xff");  // broken UTF-8 from the player
    }
    std::ifstream in(path);
    std::vector<Json> lines;
    for (std::string line; std::getline(in, line);) {
        auto value = ParseJson(line);
        ASSERT_TRUE(value) << line;
        lines.push_back(*value);
    }
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["kind"], "earlier run");
    EXPECT_EQ(lines[1]["kind"], "start");
    EXPECT_EQ(lines[1]["time"], "2026-12-23T10:00:00");
    EXPECT_EQ(lines[2].dump(), R"({"time":"2026-12-23T10:00:00","kind":"event","name":"SHOP Buy Lives"})");
    EXPECT_EQ(lines[3]["params"].dump(), R"({"club":"Kaiserslautern","id":12})");
    EXPECT_EQ(lines[4]["by"], 1);
    EXPECT_EQ(lines[4]["name"], "Player Balls");
    EXPECT_EQ(lines[5]["kind"], "profile_set");
    EXPECT_TRUE(lines[5]["value"].get<std::string>().starts_with("PLAYER"));

    // A file that cannot be written: one error, no exception.
    Log::ClearMemory();
    FileAnalytics broken((dir / "missing" / "analytics.jsonl").string());
    broken.Start();
    broken.Event("ADS Task");
    int errors = 0;
    for (const auto& line : Log::Lines())
        errors += line.find("Analytics: cannot write") != std::string::npos;
    EXPECT_EQ(errors, 1);
    fs::remove_all(dir);
}

TEST(Analytics, DefaultsAndTheRecordingDouble) {
    Analytics::SetFirst(nullptr);
    Analytics::SetSecond(nullptr);
    Analytics::First().Start();
    Analytics::First().Event("ADS Daily Bonus");
    Analytics::First().ProfileIncrement("Player Balls", 2);
    Analytics::Second().Start();  // ignores everything
    Analytics::Second().Event("anything");
    auto& recorded = dynamic_cast<RecordingAnalytics&>(Analytics::First());
    EXPECT_EQ(recorded.starts, 1);
    EXPECT_TRUE(recorded.HasEvent("ADS Daily Bonus"));
    EXPECT_FALSE(recorded.HasEvent("anything"));
    ASSERT_EQ(recorded.records.size(), 2u);
    EXPECT_EQ(recorded.records[1].dump(), R"({"kind":"profile_increment","name":"Player Balls","by":2})");
    EXPECT_NE(dynamic_cast<NoAnalytics*>(&Analytics::Second()), nullptr);
}

// ---- Settings ----

TEST(Settings, DefaultsEnvironmentAndOverrides) {
    Settings::ClearOverrides();
    unsetenv("TOUCHLINE_PRIVACY_URL");
    struct Case {
        const char* name;
        const char* value;
    } defaults[] = {
        {"backend_title_id", "TOUCHLINE"},
        {"reminder_title", "Touchline"},
        {"connectivity_url", ""},
    };
    for (const auto& c : defaults)
        EXPECT_EQ(Settings::Get(c.name), c.value) << c.name;

    std::string privacy = Settings::Get("privacy_url");
    EXPECT_TRUE(OpenUrl::IsAllowed(privacy));
    setenv("TOUCHLINE_PRIVACY_URL", "https://env.example/privacy", 1);
    EXPECT_EQ(Settings::Get("privacy_url"), "https://env.example/privacy");
    ASSERT_TRUE(Settings::OverrideFromArgument("privacy_url=https://cli.example/p?a=b").HasValue());
    EXPECT_EQ(Settings::Get("privacy_url"), "https://cli.example/p?a=b");  // the command line wins
    Settings::ClearOverrides();
    unsetenv("TOUCHLINE_PRIVACY_URL");
    EXPECT_EQ(Settings::Get("privacy_url"), privacy);

    EXPECT_FALSE(Settings::Override("no_such_setting", "x").HasValue());
    EXPECT_FALSE(Settings::OverrideFromArgument("privacy_url").HasValue());
    EXPECT_FALSE(Settings::OverrideFromArgument("=x").HasValue());
    Log::ClearMemory();
    EXPECT_EQ(Settings::Get("no_such_setting"), "");
    EXPECT_TRUE(Log::Contains("unknown setting no_such_setting"));
    EXPECT_EQ(Settings::EnvironmentName("ad_unit_id"), "TOUCHLINE_AD_UNIT_ID");
}

TEST(Settings, ValuesHaveTheirFormsAndSecretsStayHidden) {
    Settings::ClearOverrides();
    auto all = [](std::string_view text, auto allowed) {
        for (char c : text)
            if (!allowed(static_cast<unsigned char>(c)))
                return false;
        return true;
    };
    std::string password = Settings::Get("account_password");
    EXPECT_EQ(password.size(), 14u);
    EXPECT_TRUE(all(password, [](int c) { return std::isalnum(c); }));
    EXPECT_FALSE(all(password, [](int c) { return !std::isupper(c); }));
    EXPECT_FALSE(all(password, [](int c) { return !std::islower(c); }));
    EXPECT_FALSE(all(password, [](int c) { return !std::isdigit(c); }));
    std::string suffix = Settings::Get("account_email_suffix");
    EXPECT_TRUE(suffix.starts_with("@") && suffix.find('.') != std::string::npos);
    std::string unit = Settings::Get("ad_unit_id");
    EXPECT_EQ(unit.size(), 16u);
    EXPECT_TRUE(all(unit, [](int c) { return std::isxdigit(c); }));
    std::string key = Settings::Get("ad_service_key");
    EXPECT_EQ(key.size(), 86u);
    EXPECT_TRUE(all(key, [](int c) { return std::isalnum(c) || c == '-' || c == '_'; }));
    for (const char* page : {"privacy_url", "store_url", "facebook_url", "instagram_url"})
        EXPECT_TRUE(OpenUrl::IsAllowed(Settings::Get(page))) << page;

    EXPECT_TRUE(Settings::IsSecret("account_password"));
    EXPECT_FALSE(Settings::IsSecret("privacy_url"));
    for (const auto& name : Settings::Names()) {
        std::string shown = Settings::Printable(name);
        if (Settings::IsSecret(name)) {
            EXPECT_EQ(shown.find(Settings::Get(name)), std::string::npos) << name;
        } else {
            EXPECT_EQ(shown, Settings::Get(name)) << name;
        }
    }
    // A refused override names the setting, never the value.
    auto result = Settings::OverrideFromArgument("account_pasword=hunter2hunter2");
    ASSERT_FALSE(result.HasValue());
    EXPECT_EQ(result.Error().message.find("hunter2"), std::string::npos);
}

// ---- JSON ----

namespace {
struct ReportParams {
    int mode = 0;
    std::string text;
    double progress = 0;
};
TL_JSON_RECORD(ReportParams, mode, text, progress)
}  // namespace

TEST(Json, RecordsKeepTheirFieldOrderAndMalformedTextIsNothing) {
    std::string text = SerializeRecord(ReportParams{3, "Кто этот игрок?", 0.5});
    EXPECT_EQ(text, R"({"mode":3,"text":"Кто этот игрок?","progress":0.5})");
    auto back = DeserializeRecord<ReportParams>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mode, 3);
    EXPECT_EQ(back->text, "Кто этот игрок?");
    for (const char* bad : {"", "{", R"({"mode":"three","text":"","progress":0})", R"({"mode":1})", "[1,2"})
        EXPECT_FALSE(DeserializeRecord<ReportParams>(bad)) << bad;
    EXPECT_FALSE(ParseJson("{\"a\":}"));
}
