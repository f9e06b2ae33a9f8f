#pragma once

#include <string_view>

namespace tl::server {

enum class LogLevel { Info, Warning, Error };

// One line to standard error. Callers never pass passwords, tickets or bodies.
void Log(LogLevel level, std::string_view text);
void SetLogQuiet(bool quiet);

} // namespace tl::server
