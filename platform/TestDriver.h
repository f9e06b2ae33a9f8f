#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/App.h"

namespace tl {

class Object;

// Runs a test script against the game on virtual time, line by line
// (the line forms are listed in the README). The frame loop asks it how many
// frames to run next; a failed line ends the run with exit code 1.
class TestDriver {
public:
    enum class Step { RunFrames, Finished };

    bool Load(const AppOptions& options, const std::string& dataDir);
    // Runs lines until one asks for frames (`framesOut` > 0) or the script ends.
    Step Continue(int& framesOut);
    int ExitCode() const { return _exitCode; }
    void PrintTallies() const;

    // Exposed for tests of the driver itself.
    std::optional<std::string> Substitute(const std::string& line, std::string& error) const;
    static std::optional<std::string> ReadValue(const std::string& name);
    static Object* ResolveTarget(const std::string& target, std::string& error);
    // The script's line forms, one a line (for --help).
    static std::string Help();
    // What the "backend stop" and "backend start" lines do to the game's own
    // local server: installed by the layer that runs it (above this one) while
    // it runs; each call gives an empty text, or why it could not.
    static std::function<std::string(bool start)>& LocalServer();

private:
    struct Loop {
        size_t start;  // index of the first line inside the block
        int remaining;
    };
    // One script line being run: its index, what follows its name, and
    // the frames it asks for.
    struct Line {
        size_t index;
        std::string rest;
        int& framesOut;
    };
    struct Command {
        std::string_view name;   // "tap", "expect text"
        std::string_view usage;  // as --help prints it
        bool (TestDriver::*run)(Line&);
    };
    static const std::vector<Command>& Commands();

    bool Fail(size_t index, const std::string& found);
    bool RunLine(size_t index, int& framesOut);
    bool Advance(Line& l, double framesPerUnit);
    bool Wait(Line& l);
    bool Frames(Line& l);
    bool WaitUntil(Line& l);
    bool Clock(Line& l);
    bool Repeat(Line& l);
    bool End(Line& l);
    bool Tap(Line& l);
    bool PressKey(Line& l);
    bool PressKeyboard(Line& l);
    bool PressPad(Line& l);
    bool ExpectFocus(Line& l);
    bool Tabs(Line& l);
    bool Press(Line& l);
    bool Call(Line& l);
    bool Type(Line& l);
    bool ExpectShown(Line& l, bool want);
    bool ExpectVisible(Line& l);
    bool ExpectHidden(Line& l);
    bool ExpectText(Line& l);
    bool ExpectInteractable(Line& l);
    bool ExpectBlocked(Line& l);
    bool ExpectValue(Line& l);
    bool ExpectPref(Line& l);
    bool ExpectNoPref(Line& l);
    bool ExpectScene(Line& l);
    bool ExpectLog(Line& l);
    bool ExpectClipboard(Line& l);
    bool Letters(Line& l);
    bool ExpectSound(Line& l);
    bool ExpectSpoken(Line& l);
    bool SetValue(Line& l);
    bool SetPref(Line& l);
    bool Tally(Line& l);
    bool Screenshot(Line& l);
    bool Dump(Line& l);
    bool Memory(Line& l);
    bool Pause(Line& l);
    bool Resume(Line& l);
    bool Focus(Line& l);
    bool Quit(Line& l);
    bool RestartLine(Line& l);
    bool BackendLine(Line& l);
    bool Restart(size_t nextIndex);
    bool LoadResume(const std::string& file);

    AppOptions _options;
    std::string _dataDir;
    std::string _scriptPath;
    std::vector<std::string> _lines;
    size_t _pc = 0;
    size_t _spokenFrom = 0;  // the recording speech service's first text since the last wait
    // The "wait until" line being waited on, and the frames it has run.
    size_t _untilLine = SIZE_MAX;
    int _untilFrames = 0;
    std::vector<Loop> _loops;
    std::map<std::string, std::map<std::string, int>> _tallies;
    std::vector<std::string> _tallyOrder;
    int _exitCode = 0;
};

}  // namespace tl
