#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace tl {

struct AppOptions {
    bool headless = false;
    std::string script;   // test driver script ("-" for standard input)
    std::string dataDir;  // empty: $XDG_DATA_HOME/touchline
    std::optional<uint64_t> seed;
    std::optional<double> clockUnix;  // start of the virtual wall clock
    std::string language;             // device language override
    int windowWidth = 540;
    int windowHeight = 960;
    std::string firstScene = "Loader";
    std::string resumeState;  // internal: a restarted script's state file
    std::vector<std::string> argv;
    bool mute = false;
    // With a script: the game starts as a new player's, its tutorial and
    // first-time cards still to show (otherwise a script's fresh game starts
    // with them seen).
    bool firstTime = false;
};

// The application: window (or headless), frame loop, life-cycle
// notifications and the services' start and end.
class App {
public:
    static int Run(const AppOptions& options);

    // The game's own start-up and shut-down steps (set by the game's main).
    static inline std::function<void(const AppOptions&)> onStartup;
    static inline std::function<void()> onShutdown;

    // Life-cycle notifications, as a phone sends them, to every live component.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static void NotifyQuit();
    static void RequestQuit();

    static bool Headless();
    static const std::string& DataDir();
    static Vec2 CanvasSize();
    // What the window's drawing keeps between frames, in words (empty without a window).
    static std::string DrawCacheSummary();
    // Runs one frame of the loop (used by the test driver and tests).
    static void StepFrame(double dt);
    // Work that a frame gathers and finishes at its end, before it is drawn
    // (a store write that what the frame shows depends on); also run by the
    // quit notification. Each call is added once and kept for the process.
    static void AtStepEnd(std::function<void()> call);
    static bool Screenshot(const std::string& file);
    static std::string DefaultDataDir();
};

}  // namespace tl
