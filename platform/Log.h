#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

enum class LogLevel { Info, Warning, Error };

// The game's log: standard error and touchline.log in the data dir. Lines
// are also kept in memory so the test driver can look for them.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    // Logs a warning only the first time this exact text is seen.
    static void WarningOnce(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetEcho(bool toStandardError);
    static const std::vector<std::string>& Lines();
    static bool Contains(std::string_view text);
    static void ClearMemory();
};

}  // namespace tl
