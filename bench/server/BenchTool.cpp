// touchline-server-benchtool: fills a database for the benchmarks and times password checks.
//   seed DB PLAYERS TICKETS TICKET_FILE   players with both statistics, and open sessions
//   hash-rate SECONDS [THREADS [OPS MIB]]   Argon2id verifications per second (one thread: per core)
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "server/Crypto.h"
#include "server/Sqlite.h"
#include "server/SqliteStorage.h"

using namespace tl::server;

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int Seed(const std::string& path, int players, int tickets, const std::string& ticketFile) {
    {
        auto storage = SqliteStorage::Open(path, false); // creates the schema
        if (!storage) {
            std::fprintf(stderr, "%s\n", storage.Error().message.c_str());
            return 1;
        }
    }
    auto opened = SqliteConnection::Open(path, false);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.Error().message.c_str());
        return 1;
    }
    auto& db = *opened;
    PasswordHasher hasher(0, 0);
    std::string hash = hasher.Hash("bench-password").value_or("");
    std::mt19937 random(42);
    std::uniform_int_distribution<int> classic(0, 5000), tournaments(0, 60);
    const int64_t now = NowMs();
    std::ofstream out(ticketFile);
    db->Exec("BEGIN");
    for (int i = 1; i <= players; ++i) {
        char id[17];
        std::snprintf(id, sizeof id, "%016X", static_cast<unsigned>(i) * 2654435761u);
        std::string playFabId = id;
        auto player = db->Prepare(
            "INSERT INTO players(id, playfab_id, email, display_name, password_hash, created_ms, country_code, "
            "continent_code) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 'DE', 'EU')");
        player.Bind(1, i).Bind(2, playFabId).Bind(3, "bench" + std::to_string(i) + "@example.com")
            .Bind(4, "PLAYER" + std::to_string(i)).Bind(5, hash).Bind(6, now);
        if (!player.Run()) {
            std::fprintf(stderr, "insert failed: %s\n", db->LastError().c_str());
            return 1;
        }
        for (const char* name : {"rating_classic", "rating_tournaments"}) {
            auto statistic = db->Prepare(
                "INSERT INTO statistics(player_id, name, value, updated_ms, playfab_id) VALUES(?1, ?2, ?3, ?4, ?5)");
            int value = name[7] == 'c' ? classic(random) : tournaments(random);
            statistic.Bind(1, i).Bind(2, name).Bind(3, value).Bind(4, now - i).Bind(5, playFabId);
            statistic.Run();
        }
        if (i <= tickets) {
            std::string ticket = RandomToken(32);
            auto session = db->Prepare(
                "INSERT INTO sessions(ticket_hash, player_id, created_ms, expires_ms) VALUES(?1, ?2, ?3, ?4)");
            session.Bind(1, Sha256Hex(ticket)).Bind(2, i).Bind(3, now).Bind(4, now + 24LL * 3600 * 1000);
            session.Run();
            out << ticket << "\n";
        }
    }
    if (auto committed = SqliteStorage::RebuildRankCounts(*db); !committed || !(committed = db->Exec("COMMIT"))) {
        std::fprintf(stderr, "%s\n", committed.Error().message.c_str());
        return 1;
    }
    db->Exec("ANALYZE");
    std::printf("seeded %d players, %d tickets\n", players, tickets);
    return 0;
}

// Verifications per second over `threads` threads of one process.
int HashRate(double seconds, int threads, uint64_t ops, size_t memMiB) {
    PasswordHasher hasher(ops, memMiB * 1024 * 1024);
    std::string hash = hasher.Hash("bench-password").value_or("");
    std::atomic<int> done{0};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds)
                if (hasher.Verify(hash, "bench-password")) ++done;
        });
    }
    for (auto& worker : workers) worker.join();
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", done / elapsed);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    InitCrypto();
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "seed" && argc == 6) return Seed(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (command == "hash-rate" && argc >= 3 && argc <= 6)
        return HashRate(std::atof(argv[2]), argc > 3 ? std::atoi(argv[3]) : 1, argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0,
                        argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 0);
    std::fprintf(stderr, "usage: %s seed DB PLAYERS TICKETS TICKET_FILE | hash-rate SECONDS [THREADS [OPS MIB]]\n", argv[0]);
    return 2;
}
