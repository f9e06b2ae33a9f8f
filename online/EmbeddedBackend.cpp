#include "online/EmbeddedBackend.h"

#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/Log.h"
#include "platform/Settings.h"

#ifdef TOUCHLINE_EMBEDDED_SERVER
#include "server/Log.h"
#include "server/Server.h"
#endif

namespace tl {
namespace {

#ifdef TOUCHLINE_EMBEDDED_SERVER
std::unique_ptr<server::Server>& TheServer() {
    static std::unique_ptr<server::Server> s;
    return s;
}
#endif

// The desktop's territory ("de_DE.UTF-8" -> "DE"): a loopback server cannot
// tell where its player is, so the offline game takes the country the
// desktop is set to.
std::string DesktopCountry() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string locale = value;
        size_t under = locale.find('_');
        if (under == std::string::npos || under + 3 > locale.size())
            return "";
        std::string code = locale.substr(under + 1, 2);
        if (!std::isalpha(static_cast<unsigned char>(code[0])) || !std::isalpha(static_cast<unsigned char>(code[1])))
            return "";
        for (char& c : code)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return code;
    }
    return "";
}

}  // namespace

Expected<std::string> EmbeddedBackend::Start(const std::string& dataDir, int port) {
#ifdef TOUCHLINE_EMBEDDED_SERVER
    Stop();
    server::ServerOptions options;
    options.listenHost = "127.0.0.1";
    options.port = port;
    options.dbPath = dataDir + "/backend.db";
    options.titleId = Settings::Get("backend_title_id");
    options.defaultCountry = DesktopCountry();
    // One player: a few workers are plenty.
    options.workerThreads = 4;
    options.pendingConnections = 16;
    // Its lines go where the game's go: standard error and the game's log file.
    server::SetLogSink([](server::LogLevel level, std::string_view line) {
        Log::Write(level == server::LogLevel::Error     ? LogLevel::Error
                   : level == server::LogLevel::Warning ? LogLevel::Warning
                                                        : LogLevel::Info,
                   line);
    });
    TL_TRY(TheServer(), server::Server::Start(options));
    int listening = TheServer()->Port();
    Log::Info("Backend: local server on 127.0.0.1:" + std::to_string(listening));
    return "http://127.0.0.1:" + std::to_string(listening);
#else
    (void)dataDir;
    (void)port;
    return Error{"no local server in this build"};
#endif
}

void EmbeddedBackend::Stop() {
#ifdef TOUCHLINE_EMBEDDED_SERVER
    if (TheServer()) {
        TheServer()->Stop();
        TheServer().reset();
        Log::Info("Backend: local server stopped");
    }
#endif
}

bool EmbeddedBackend::Running() {
#ifdef TOUCHLINE_EMBEDDED_SERVER
    return TheServer() != nullptr;
#else
    return false;
#endif
}

int EmbeddedBackend::Port() {
#ifdef TOUCHLINE_EMBEDDED_SERVER
    return TheServer() ? TheServer()->Port() : 0;
#else
    return 0;
#endif
}

}  // namespace tl
