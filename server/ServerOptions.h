#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"

namespace tl::server {

struct ServerOptions {
    std::string listenHost = "127.0.0.1";
    int port = 0; // 0: any free port, see Server::Port()
    std::string dbPath = "touchline-server.db";
    std::string titleId = "TOUCHLINE";
    std::string tlsCert, tlsKey; // both set: HTTPS; both empty: plain HTTP
    std::string geoipPath;       // empty: Debian's country database when it is installed
    std::string defaultCountry;  // location of loopback and private addresses, empty for none
    std::vector<std::string> trustedProxies; // addresses or CIDR ranges allowed to set X-Forwarded-For

    std::vector<std::string> allowedStatistics = {"rating_classic", "rating_tournaments"};
    bool clientMayPostStatistics = true;

    // Limits on what one request may carry.
    size_t maxBodyBytes = 64 * 1024;
    int maxUserDataKeysPerRequest = 10;
    int maxUserDataKeysPerPlayer = 100;
    size_t maxUserDataKeyBytes = 64;
    size_t maxUserDataValueBytes = 10'000;
    int maxLeaderboardResults = 100;
    int maxStatisticsPerRequest = 10;

    // Per client address: a bucket of `burst` attempts refilled at `perMinute`.
    int loginBurst = 30, loginPerMinute = 30;
    int registerBurst = 10, registerPerMinute = 10;

    int64_t ticketLifetimeMs = 24LL * 60 * 60 * 1000;

    // Argon2id cost; 0 picks the service defaults (see PasswordHasher.cpp).
    // Tests lower them so that a registration costs microseconds.
    uint64_t passwordOpsLimit = 0;
    size_t passwordMemLimit = 0;

    // Connections served at once, and accepted connections waiting for a worker.
    int workerThreads = 96;
    int pendingConnections = 1024;
    int readTimeoutSeconds = 5, writeTimeoutSeconds = 5, keepAliveSeconds = 5;

    // SQLite commits with a full sync, so an acknowledged write survives power loss.
    bool durableWrites = true;
    bool accessLog = false;

    std::shared_ptr<const Clock> clock; // null: the system clock
};

} // namespace tl::server
