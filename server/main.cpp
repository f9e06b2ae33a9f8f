// touchline-server: the game's own backend. Run `touchline-server --help`.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Crypto.h"
#include "Server.h"
#include "base/OptionTable.h"

namespace {

using tl::server::ServerOptions;

// The options, for --help and the manual page alike.
const tl::CommandOption Options[] = {
    {"--listen", "ADDR:PORT", "address to serve on (default 127.0.0.1:8080; [::1]:8080 for IPv6)"},
    {"--reuse-port", "",
     "share the port with other touchline-server processes of the same user (SO_REUSEPORT): the kernel spreads "
     "connections over them"},
    {"--db", "FILE|URL",
     "SQLite database file (default touchline-server.db), or a PostgreSQL database "
     "postgresql://USER@HOST:PORT/NAME that several servers share (keep its password in ~/.pgpass or "
     "PGPASSWORD rather than the URL)"},
    {"--db-connections", "N", "PostgreSQL: connections this server holds at most (default 16)"},
    {"--title-id", "ID", "title id clients must send (default TOUCHLINE)"},
    {"--tls-cert", "FILE", "PEM certificate chain; with --tls-key serves HTTPS"},
    {"--tls-key", "FILE", "PEM private key"},
    {"--geoip", "FILE", "GeoIP country database (default /usr/share/GeoIP/GeoIP.dat)"},
    {"--default-country", "CC", "country of loopback and private addresses (default none)"},
    {"--trusted-proxy", "ADDR", "proxy (address or CIDR) whose X-Forwarded-For is believed; repeatable"},
    {"--statistics", "LIST",
     "comma-separated statistics clients may post (default rating_classic,rating_tournaments,rating_daily)"},
    {"--login-rate", "N", "logins per minute per address, also the burst (default 30; 0: no limit)"},
    {"--register-rate", "N", "registrations per minute per address (default 10; 0: no limit)"},
    {"--read-rate", "N",
     "leaderboard and profile reads per minute per player, also the burst (default 120, burst 60; 0: no limit)"},
    {"--address-read-rate", "N", "the same per address, IPv6 by /64 (default 1200, burst 600; 0: no limit)"},
    {"--event-rate", "N", "events per minute per player, also the burst (default 30; 0: no limit)"},
    {"--event-retention-days", "N", "delete events older than N days (default 30; 0: keep them)"},
    {"--max-db-mb", "N", "SQLite: writes fail past N MiB, as on a full disk (default 0: no cap)"},
    {"--password-passes", "N", "Argon2id passes per password hash (default 5)"},
    {"--password-memory-kib", "N", "Argon2id memory per password hash in KiB (default 7168, at least 8)"},
    {"--workers", "N", "requests run at once (default 64); idle and slow connections hold none"},
    {"--access-log", "", "log one line per request (never headers or bodies)"},
    {"--manual", "", "print this manual page (roff, as man reads it)"},
    {"--help", "", "this text"},
};

const char* const Environment =
    "Every option can also be set in the environment as TOUCHLINE_<NAME>, e.g. "
    "TOUCHLINE_DB=/var/lib/touchline/server.db, TOUCHLINE_DB=postgresql://touchline@db/touchline or "
    "TOUCHLINE_TRUSTED_PROXY=10.0.0.1,10.0.0.2; options on the command line win. SIGTERM and SIGINT stop the "
    "server cleanly.";

std::string Usage() {
    return "Usage: touchline-server [options]\n\n" + tl::OptionHelp(Options) + "\n" +
           tl::option_table::Wrap(Environment, 0, 0, 80) + "\n";
}

std::string Manual() {
    tl::CommandManual page;
    page.program = "touchline-server";
    page.section = 8;
    page.version = "touchline-server " TOUCHLINE_SERVER_VERSION;
    page.title = "System Administration";
    page.summary = "backend service of the Touchline game";
    page.description =
        "touchline-server keeps the accounts, player data and leaderboards of Touchline and answers the game "
        "over HTTP or HTTPS. It stores them in SQLite, or in PostgreSQL when several servers share one "
        "database.\n\n"
        "The Debian package runs it as the systemd service touchline-server, as the user touchline-server, "
        "with its database in /var/lib/touchline-server and its options in /etc/default/touchline-server.";
    const std::string more = std::string("ENVIRONMENT\n") + Environment +
                             "\n@@\nFILES\n/etc/default/touchline-server: the service's options, as TOUCHLINE_<NAME> "
                             "lines.\n\n/var/lib/touchline-server/server.db: the service's SQLite database.";
    page.more = more;
    return tl::OptionManual(page, Options);
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            out.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

bool ParseListen(const std::string& text, ServerOptions& options) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    char* end = nullptr;
    long port = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (host.empty() || *end != '\0' || port < 0 || port > 65535)
        return false;
    options.listenHost = host;
    options.port = static_cast<int>(port);
    return true;
}

std::optional<int> ParseCount(const std::string& text) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 1'000'000)
        return std::nullopt;
    return static_cast<int>(value);
}

// Applies one setting by its option name (without dashes); false if the value is bad.
bool Apply(const std::string& name, const std::string& value, ServerOptions& options, bool fromEnvironment) {
    if (name == "listen")
        return ParseListen(value, options);
    if (name == "db")
        return options.dbPath = value, !value.empty();
    if (name == "title-id")
        return options.titleId = value, !value.empty();
    if (name == "tls-cert")
        return options.tlsCert = value, true;
    if (name == "tls-key")
        return options.tlsKey = value, true;
    if (name == "geoip")
        return options.geoipPath = value, true;
    if (name == "default-country")
        return options.defaultCountry = value, value.empty() || value.size() == 2;
    if (name == "trusted-proxy") {
        auto list = SplitList(value);
        if (fromEnvironment)
            options.trustedProxies = list;
        else
            options.trustedProxies.insert(options.trustedProxies.end(), list.begin(), list.end());
        return true;
    }
    if (name == "statistics")
        return options.allowedStatistics = SplitList(value), true;
    if (name == "login-rate" || name == "register-rate" || name == "workers" || name == "read-rate" ||
        name == "address-read-rate" || name == "event-rate" || name == "event-retention-days" || name == "max-db-mb" ||
        name == "password-passes" || name == "password-memory-kib" || name == "db-connections") {
        auto count = ParseCount(value);
        if (!count)
            return false;
        if (name == "login-rate")
            options.loginBurst = options.loginPerMinute = *count;
        if (name == "register-rate")
            options.registerBurst = options.registerPerMinute = *count;
        if (name == "read-rate")
            options.readBurst = options.readPerMinute = *count;
        if (name == "address-read-rate")
            options.addressReadBurst = options.addressReadPerMinute = *count;
        if (name == "event-rate")
            options.eventBurst = options.eventPerMinute = *count;
        if (name == "event-retention-days")
            options.eventRetentionDays = *count;
        if (name == "max-db-mb")
            options.maxDatabaseBytes = static_cast<int64_t>(*count) << 20;
        if (name == "workers")
            options.workerThreads = std::max(1, *count);
        if (name == "password-passes") {
            if (*count < 1)
                return false;
            options.passwordOpsLimit = static_cast<uint64_t>(*count);
        }
        if (name == "password-memory-kib") {
            if (*count < 8)
                return false;
            options.passwordMemLimit = static_cast<size_t>(*count) * 1024;
        }
        if (name == "db-connections")
            options.dbConnections = std::max(1, *count);
        return true;
    }
    if (name == "access-log")
        return options.accessLog = value != "0" && value != "false", true;
    if (name == "reuse-port")
        return options.reusePort = value != "0" && value != "false", true;
    return false;
}

const char* const Settings[] = {"listen",
                                "reuse-port",
                                "db",
                                "db-connections",
                                "title-id",
                                "tls-cert",
                                "tls-key",
                                "geoip",
                                "default-country",
                                "trusted-proxy",
                                "statistics",
                                "login-rate",
                                "register-rate",
                                "read-rate",
                                "address-read-rate",
                                "event-rate",
                                "event-retention-days",
                                "max-db-mb",
                                "password-passes",
                                "password-memory-kib",
                                "workers",
                                "access-log"};

std::string EnvironmentName(std::string name) {
    std::string out = "TOUCHLINE_";
    for (char c : name)
        out.push_back(c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // A password helper the server started (see PasswordHasher): its socket,
    // the hash's cost and the server's process id.
    if (argc == 6 && std::string(argv[1]) == "--password-helper")
        return tl::server::RunPasswordHelper(std::atoi(argv[2]), std::strtoull(argv[3], nullptr, 10),
                                             std::strtoull(argv[4], nullptr, 10), std::atoi(argv[5]));
    ServerOptions options;
    options.port = 8080;
    // Passwords are hashed in processes of this same program.
    options.passwordHelper = "/proc/self/exe";
    for (const char* setting : Settings) {
        if (const char* value = std::getenv(EnvironmentName(setting).c_str())) {
            if (!Apply(setting, value, options, true)) {
                std::cerr << "touchline-server: bad value for " << EnvironmentName(setting) << "\n";
                return 2;
            }
        }
    }
    bool proxiesFromCommandLine = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage();
            return 0;
        }
        if (arg == "--manual") {
            std::cout << Manual();
            return 0;
        }
        if (arg.rfind("--", 0) != 0) {
            std::cerr << "touchline-server: unexpected argument " << arg << "\n" << Usage();
            return 2;
        }
        std::string name = arg.substr(2), value;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (name == "access-log" || name == "reuse-port") {
            value = "1";
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            std::cerr << "touchline-server: " << arg << " needs a value\n";
            return 2;
        }
        if (name == "trusted-proxy" && !proxiesFromCommandLine) {
            options.trustedProxies.clear();  // the command line replaces the environment's list
            proxiesFromCommandLine = true;
        }
        if (!Apply(name, value, options, false)) {
            std::cerr << "touchline-server: bad option " << arg << " " << value << "\n" << Usage();
            return 2;
        }
    }

    // Block the stop signals in every thread; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto started = tl::server::Server::Start(options);
    if (!started) {
        std::cerr << "touchline-server: " << started.Error().message << "\n";
        return 1;
    }
    auto& server = *started;
    int received = 0;
    sigwait(&stopSignals, &received);
    std::cerr << "touchline-server: stopping (signal " << received << ")\n";
    server->Stop();
    return 0;
}
