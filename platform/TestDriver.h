#pragma once
#include <map>
#include <optional>
#include <string>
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

private:
    struct Loop {
        size_t start;  // index of the first line inside the block
        int remaining;
    };
    bool Fail(size_t index, const std::string& found);
    bool RunLine(size_t index, int& framesOut);
    bool Restart(size_t nextIndex);
    bool LoadResume(const std::string& file);

    AppOptions _options;
    std::string _dataDir;
    std::string _scriptPath;
    std::vector<std::string> _lines;
    size_t _pc = 0;
    std::vector<Loop> _loops;
    std::map<std::string, std::map<std::string, int>> _tallies;
    std::vector<std::string> _tallyOrder;
    int _exitCode = 0;
    bool _quit = false;
};

}  // namespace tl
