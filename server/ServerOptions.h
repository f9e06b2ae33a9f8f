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
    int port = 0;  // 0: any free port, see Server::Port()
    // SO_REUSEPORT: several processes of the same user listen on one port and
    // the kernel spreads new connections over them.
    bool reusePort = false;
    std::string dbPath = "touchline-server.db";  // an SQLite file, or postgresql://... (see PostgresStorage.h)
    int dbConnections = 16;                      // PostgreSQL: connections each process holds at most
    std::string titleId = "TOUCHLINE";
    std::string tlsCert, tlsKey;              // both set: HTTPS; both empty: plain HTTP
    std::string geoipPath;                    // empty: Debian's country database when it is installed
    std::string defaultCountry;               // location of loopback and private addresses, empty for none
    std::vector<std::string> trustedProxies;  // addresses or CIDR ranges allowed to set X-Forwarded-For

    std::vector<std::string> allowedStatistics = {"rating_classic", "rating_tournaments", "rating_daily"};
    bool clientMayPostStatistics = true;

    // Limits on what one request may carry.
    size_t maxBodyBytes = 64 * 1024;
    int maxUserDataKeysPerRequest = 10;
    int maxUserDataKeysPerPlayer = 100;
    size_t maxUserDataKeyBytes = 64;
    size_t maxUserDataValueBytes = 10'000;
    int maxLeaderboardResults = 100;
    int maxStatisticsPerRequest = 10;

    // Buckets of `burst` attempts refilled at `perMinute`; 0 switches one off.
    // Addresses count IPv4 by address and IPv6 by /64.
    int loginBurst = 30, loginPerMinute = 30;                 // per address
    int registerBurst = 10, registerPerMinute = 10;           // per address
    int readBurst = 60, readPerMinute = 120;                  // leaderboards and profiles, per player
    int addressReadBurst = 600, addressReadPerMinute = 1200;  // the same, per address (many players behind one NAT)
    int eventBurst = 30, eventPerMinute = 30;                 // WritePlayerEvent, per player
    int eventBytesPerHour = 1 << 20;                          // event bodies, per player (bursts up to the same)
    int eventRetentionDays = 30;                              // older events are deleted; 0 keeps them
    // Wrong passwords for one account: the first few are free, then each
    // waits twice as long as the one before, never more than the maximum,
    // and a correct password or a quiet quarter of an hour clears them.
    int loginFreeFailures = 5;
    int loginMaxDelaySeconds = 30;

    int64_t maxDatabaseBytes = 0;  // SQLite: writes fail past this size, as on a full disk; 0 for no cap

    int64_t ticketLifetimeMs = 24LL * 60 * 60 * 1000;

    // Argon2id cost; 0 picks the service defaults (see PasswordHasher.cpp).
    // Tests lower them so that a registration costs microseconds.
    uint64_t passwordOpsLimit = 0;
    size_t passwordMemLimit = 0;
    // The program that hashes passwords in processes of its own, one per
    // core (the server's binary, which main starts so); empty: the hashes run
    // in the server's threads (see PasswordHasher).
    std::string passwordHelper;

    // Threads that run requests, and requests allowed to wait for one
    // (beyond that a request is answered 503 at once). Connections are served
    // by I/O threads (0: one per core), so an idle or slow client holds no
    // worker; a request answered from memory never reaches a worker.
    int workerThreads = 64;
    int pendingConnections = 1024;
    int ioThreads = 0;
    // The whole request head (TLS handshake, request line and headers) must
    // arrive within headTimeoutSeconds; the body at bodyMinBytesPerSecond after
    // bodyGraceSeconds. An idle kept-alive connection is closed after keepAliveSeconds.
    int headTimeoutSeconds = 10;
    int bodyGraceSeconds = 5;
    int bodyMinBytesPerSecond = 2048;
    int writeTimeoutSeconds = 10, keepAliveSeconds = 5;
    // A head over either cap is answered 431 and the connection closed.
    size_t maxHeadBytes = 16 * 1024;
    int maxHeaderFields = 64;
    // Open connections in all and from one address (trusted proxies are not counted per address).
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 256;

    // Commits wait for the disk (SQLite's full sync, PostgreSQL's synchronous_commit),
    // so an acknowledged write survives power loss.
    bool durableWrites = true;
    bool accessLog = false;

    std::shared_ptr<const Clock> clock;  // null: the system clock
};

}  // namespace tl::server
