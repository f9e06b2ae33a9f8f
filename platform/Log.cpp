#include "platform/Log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

namespace tl {
namespace {

struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool echo = true;
    std::vector<std::string> lines;
    std::set<std::string, std::less<>> onceSeen;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
        std::fflush(s.file);
    }
    // Bounded so a long session does not grow without end.
    if (s.lines.size() > 20000)
        s.lines.erase(s.lines.begin(), s.lines.begin() + 10000);
    s.lines.emplace_back(text);
}

void Log::WarningOnce(std::string_view text) {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.onceSeen.emplace(text).second)
            return;
    }
    Warning(text);
}

void Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // One older log is kept; the file never grows without end.
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > 4 * 1024 * 1024 && !ec)
        std::filesystem::rename(path, path + ".1", ec);
    if (s.file)
        std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
}

void Log::SetEcho(bool toStandardError) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStandardError;
}

const std::vector<std::string>& Log::Lines() { return State().lines; }

bool Log::Contains(std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto& line : s.lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void Log::ClearMemory() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    s.onceSeen.clear();
}

}  // namespace tl
