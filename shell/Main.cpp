// touchline: the game, its headless test driver and its data tools.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "base/OptionTable.h"
#include "core/Params.h"
#include "data/DataCheck.h"
#include "platform/App.h"
#include "platform/DateTime.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/TestDriver.h"
#include "shell/PictureCheck.h"
#include "shell/Startup.h"

namespace {

// The options, for --help and the manual page alike.
const tl::CommandOption Options[] = {
    {"--data-dir", "DIR", "where the saved game lives (default $XDG_DATA_HOME/touchline, or ~/.local/share/touchline)"},
    {"--window", "WxH", "window size in pixels (default 540x960)"},
    {"--language", "NAME",
     "pretend the device speaks NAME (English, German, Russian, French, Spanish, Portuguese, Italian)"},
    {"--backend", "URL", "use this game backend instead of the built-in local one"},
    {"--set", "NAME=VALUE", "override a setting (also TOUCHLINE_<NAME> in the environment)"},
    {"--mute", "", "no sound device"},
    {"--seed", "N", "seed the random source (repeatable runs)"},
    {"--headless", "", "no window and no sound, on virtual time (with --script)"},
    {"--script", "FILE",
     "run a test script ('-' reads standard input); exit 0 when every line held, 1 on the first failing line"},
    {"--first-time", "",
     "with --script: the game meets the script as a new player's, its tutorial and first-time cards still to "
     "show (without it a script's fresh game has seen them)"},
    {"--clock", "YYYY-MM-DDTHH:MM:SS",
     "start the virtual wall clock at this local time ('now': at the machine's time, as without it)"},
    {"--check-data", "", "check the installed tables, texts and pictures, the ones the game reads, then exit"},
    {"--csv-json", "FILE", "print what the game's CSV reader makes of FILE as JSON"},
    {"--manual", "", "print this manual page (roff, as man reads it)"},
    {"--version", "", "print the version"},
    {"--help", "", "this text"},
};

std::string Usage() {
    return "Usage: touchline [OPTIONS]\n"
           "\n"
           "Plays Touchline, the football trivia game, in a window.\n"
           "\n"
           "Options:\n" +
           tl::OptionHelp(Options);
}

std::string Manual() {
    const std::string more =
        "TEST SCRIPTS\n"
        "With --headless --script FILE the game runs without a window on virtual time, in "
        "steps of 1/60 s, and runs the script line by line. Blank lines and lines starting "
        "with # are ignored; the first line may name options as \"#! --seed 3\".\n\n" +
        tl::TestDriver::Help() +
        "\n@@\n"
        "ENVIRONMENT\n"
        "TOUCHLINE_<NAME> overrides the setting NAME, as --set does. TOUCHLINE_RESOURCES "
        "names further folders of resources, separated by colons, read first. LANGUAGE, "
        "LC_ALL, LC_MESSAGES and LANG give the device's language; TZ its time zone.\n"
        "@@\n"
        "FILES\n"
        "The saved game, its log and the built-in backend's database live in the data folder "
        "(--data-dir). The tables, texts and pictures are read from the game's own folder "
        "beside its binary: share/games/touchline or share/touchline.";
    tl::CommandManual page;
    page.program = "touchline";
    page.section = 6;
    page.version = "touchline " TOUCHLINE_VERSION;
    page.title = "Games";
    page.summary = "football trivia game";
    page.description =
        "Touchline is a football (soccer) trivia game: four-choice questions about players, clubs, national "
        "teams, kits, stadiums and the winners of the great trophies, in a classic game of fifteen leagues, a "
        "knock-out tournament against timed opponents and the Top League's ladder of written questions.\n\n"
        "Without options it opens its window and plays, its backend running inside the game on loopback unless "
        "--backend names another.";
    page.more = more;
    return tl::OptionManual(page, Options);
}

bool Next(int& i, int argc, char** argv, std::string& out) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "touchline: %s needs a value\n%s", argv[i], Usage().c_str());
        return false;
    }
    out = argv[++i];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tl::AppOptions options;
    for (int i = 0; i < argc; ++i)
        options.argv.push_back(argv[i]);
    bool checkData = false;
    std::string csvJson;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], v;
        if (a == "--help" || a == "-h") {
            std::printf("%s\nScript lines (--headless --script FILE):\n%s", Usage().c_str(),
                        tl::TestDriver::Help().c_str());
            return 0;
        } else if (a == "--manual") {
            std::fputs(Manual().c_str(), stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("touchline %s\n", TOUCHLINE_VERSION);
            return 0;
        } else if (a == "--headless") {
            options.headless = true;
        } else if (a == "--mute") {
            options.mute = true;
        } else if (a == "--first-time") {
            options.firstTime = true;
        } else if (a == "--check-data") {
            checkData = true;
        } else if (a == "--csv-json") {
            if (!Next(i, argc, argv, csvJson))
                return 2;
        } else if (a == "--script") {
            if (!Next(i, argc, argv, options.script))
                return 2;
        } else if (a == "--data-dir") {
            if (!Next(i, argc, argv, options.dataDir))
                return 2;
        } else if (a == "--language") {
            if (!Next(i, argc, argv, options.language))
                return 2;
        } else if (a == "--backend") {
            if (!Next(i, argc, argv, v))
                return 2;
            TL_MUST(tl::Settings::Override("backend_url", v));  // one of the game's own settings
        } else if (a == "--set") {
            if (!Next(i, argc, argv, v))
                return 2;
            if (auto set = tl::Settings::OverrideFromArgument(v); !set) {
                std::fprintf(stderr, "touchline: %s\n", set.Error().message.c_str());
                return 2;
            }
        } else if (a == "--seed") {
            if (!Next(i, argc, argv, v))
                return 2;
            char* end = nullptr;
            unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
            if (!end || *end) {
                std::fprintf(stderr, "touchline: --seed needs a whole number\n");
                return 2;
            }
            options.seed = seed;
        } else if (a == "--clock") {
            if (!Next(i, argc, argv, v))
                return 2;
            if (v == "now") {
                options.clockUnix.reset();
                continue;
            }
            auto moment = tl::DateTime::FromLocalIso(v);
            if (!moment) {
                std::fprintf(stderr, "touchline: --clock needs a local time like 2026-12-23T10:00:00\n");
                return 2;
            }
            options.clockUnix = moment->ToUnixSeconds();
        } else if (a == "--clock-unix") {
            if (!Next(i, argc, argv, v))
                return 2;
            auto seconds = tl::TextToReal(v);
            if (!seconds)
                return 2;
            options.clockUnix = *seconds;
        } else if (a == "--resume-state") {
            if (!Next(i, argc, argv, options.resumeState))
                return 2;
        } else if (a == "--window") {
            if (!Next(i, argc, argv, v))
                return 2;
            int w = 0, h = 0;
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 100 || h < 100) {
                std::fprintf(stderr, "touchline: --window needs WIDTHxHEIGHT\n");
                return 2;
            }
            options.windowWidth = w;
            options.windowHeight = h;
        } else {
            std::fprintf(stderr, "touchline: unknown option %s\n%s", a.c_str(), Usage().c_str());
            return 2;
        }
    }
    if (!csvJson.empty())
        return tl::CsvToJson(csvJson, std::cout, std::cerr);
    if (checkData) {
        // Exactly what the game reads: its resource folders, set as at a start.
        tl::Resources::SetDirectories(tl::Resources::DefaultDirectories());
        tl::DataCheckOptions check;
        check.expectedPictures = tl::ExpectedGamePictures;
        check.moreProblems = [] {
            // The problems are printed as a list; the log's copies would say them twice.
            tl::Log::SetEcho(false);
            auto problems = tl::Layout::CheckAll();
            tl::Log::SetEcho(true);
            return problems;
        };
        return tl::CheckData(check, std::cout);
    }
    if (options.headless && options.script.empty()) {
        std::fprintf(stderr, "touchline: --headless needs --script\n");
        return 2;
    }
    tl::InstallStartup();
    return tl::App::Run(options);
}
