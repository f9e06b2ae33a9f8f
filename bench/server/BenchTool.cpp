// touchline-server-benchtool: fills a database for the benchmarks and times password checks.
//   seed DB PLAYERS TICKETS TICKET_FILE   players with both statistics, and open sessions
//                                         (DB: an SQLite file or a postgresql:// URL)
//   hash-rate SECONDS [THREADS [OPS MIB [HELPER]]]   Argon2id verifications per second (one thread:
//                                         per core; HELPER, the touchline-server binary: through its
//                                         password helper processes, as the server hashes)
//   updates DB PLAYERS COUNT MAX           durable statistic updates through the SQLite store, one
//                                         transaction each, to values 0..MAX (a small MAX: long
//                                         runs of ties), one thread; prints updates per second
//                                         (under callgrind: instructions per update between two COUNTs)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "server/Crypto.h"
#include "server/Postgres.h"
#include "server/PostgresStorage.h"
#include "server/Sqlite.h"
#include "server/SqliteStorage.h"

using namespace tl::server;

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Where the seeded rows go, in one transaction. Statements number their
// parameters $1, $2 ... in order, which SQLite reads as well as PostgreSQL.
using SeedValue = std::variant<int64_t, std::string>;
class SeedTarget {
public:
    virtual ~SeedTarget() = default;
    virtual tl::Expected<void> Exec(const char* sql) = 0;
    virtual tl::Expected<void> Insert(const char* sql, const std::vector<SeedValue>& values) = 0;
    virtual tl::Expected<void> RebuildRankCounts() = 0;
};

class SqliteSeedTarget final : public SeedTarget {
public:
    explicit SqliteSeedTarget(std::unique_ptr<SqliteConnection> db) : _db(std::move(db)) {}
    tl::Expected<void> Exec(const char* sql) override { return _db->Exec(sql); }
    tl::Expected<void> Insert(const char* sql, const std::vector<SeedValue>& values) override {
        auto statement = _db->Prepare(sql);
        for (size_t i = 0; i < values.size(); ++i)
            std::visit([&](const auto& value) { statement.Bind(static_cast<int>(i + 1), value); }, values[i]);
        if (!statement.Run())
            return tl::Error{"insert failed: " + _db->LastError()};
        return {};
    }
    // The store counts its boards' order when it opens.
    tl::Expected<void> RebuildRankCounts() override { return {}; }

private:
    std::unique_ptr<SqliteConnection> _db;
};

class PostgresSeedTarget final : public SeedTarget {
public:
    explicit PostgresSeedTarget(std::unique_ptr<PgConnection> db) : _db(std::move(db)) {}
    tl::Expected<void> Exec(const char* sql) override { return Check(_db->Exec(sql)); }
    tl::Expected<void> Insert(const char* sql, const std::vector<SeedValue>& values) override {
        std::vector<PgParam> params;
        for (const auto& value : values)
            std::visit([&](const auto& v) { params.push_back(ToPgParam(v)); }, value);
        return Check(_db->RunParams(sql, params));
    }
    tl::Expected<void> RebuildRankCounts() override {
        TL_TRY(PostgresStorage::RebuildRankCounts(*_db));
        // The players were given their ids: later registrations continue after them.
        return Check(_db->Exec("SELECT setval(pg_get_serial_sequence('players', 'id'), max(id)) FROM players"));
    }

private:
    std::unique_ptr<PgConnection> _db;
    static tl::Expected<void> Check(const PgResult& result) {
        if (!result.Ok())
            return tl::Error{result.Message()};
        return {};
    }
};

// The store's schema made by the store itself, then a connection of our own.
tl::Expected<std::unique_ptr<SeedTarget>> OpenSeedTarget(const std::string& db) {
    if (IsPostgresUrl(db)) {
        auto storage = PostgresStorage::Open(db, false, 1);
        if (!storage)
            return tl::Error{storage.Error().message};
        TL_TRY(auto connection, PgConnection::Open(db, false));
        return std::unique_ptr<SeedTarget>(std::make_unique<PostgresSeedTarget>(std::move(connection)));
    }
    {
        auto storage = SqliteStorage::Open(db, false);
        if (!storage)
            return tl::Error{storage.Error().message};
    }
    TL_TRY(auto connection, SqliteConnection::Open(db, false));
    return std::unique_ptr<SeedTarget>(std::make_unique<SqliteSeedTarget>(std::move(connection)));
}

tl::Expected<void> Seed(SeedTarget& db, int players, int tickets, const std::string& ticketFile) {
    PasswordHasher hasher(0, 0);
    std::string hash = hasher.Hash("bench-password").value_or("");
    std::mt19937 random(42);
    std::uniform_int_distribution<int> classic(0, 5000), tournaments(0, 60);
    const int64_t now = NowMs();
    std::ofstream out(ticketFile);
    TL_TRY(db.Exec("BEGIN"));
    for (int i = 1; i <= players; ++i) {
        char id[17];
        std::snprintf(id, sizeof id, "%016X", static_cast<unsigned>(i) * 2654435761u);
        std::string playFabId = id;
        TL_TRY(
            db.Insert("INSERT INTO players(id, playfab_id, email, display_name, password_hash, created_ms, "
                      "country_code, continent_code) VALUES($1, $2, $3, $4, $5, $6, 'DE', 'EU')",
                      {int64_t{i}, playFabId, "bench" + std::to_string(i) + "@example.com",
                       "PLAYER" + std::to_string(i), hash, now}));
        for (const char* name : {"rating_classic", "rating_tournaments"}) {
            int value = name[7] == 'c' ? classic(random) : tournaments(random);
            TL_TRY(
                db.Insert("INSERT INTO statistics(player_id, name, value, updated_ms, playfab_id) "
                          "VALUES($1, $2, $3, $4, $5)",
                          {int64_t{i}, std::string(name), int64_t{value}, now - i, playFabId}));
        }
        if (i <= tickets) {
            std::string ticket = RandomToken(32);
            TL_TRY(
                db.Insert("INSERT INTO sessions(ticket_hash, player_id, created_ms, expires_ms) VALUES($1, $2, $3, $4)",
                          {Sha256Hex(ticket), int64_t{i}, now, now + 24LL * 3600 * 1000}));
            out << ticket << "\n";
        }
    }
    TL_TRY(db.RebuildRankCounts());
    TL_TRY(db.Exec("COMMIT"));
    TL_TRY(db.Exec("ANALYZE"));
    return {};
}

int Seed(const std::string& db, int players, int tickets, const std::string& ticketFile) {
    auto target = OpenSeedTarget(db);
    auto seeded = target ? Seed(**target, players, tickets, ticketFile) : tl::Expected<void>(target.Error());
    if (!seeded) {
        std::fprintf(stderr, "%s\n", seeded.Error().message.c_str());
        return 1;
    }
    std::printf("seeded %d players, %d tickets\n", players, tickets);
    return 0;
}

// Verifications per second over `threads` threads of one process.
int HashRate(double seconds, int threads, uint64_t ops, size_t memMiB, const std::string& helper) {
    PasswordHasher hasher(ops, memMiB * 1024 * 1024, helper);
    std::string hash = hasher.Hash("bench-password").value_or("");
    std::atomic<int> done{0};
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds)
                if (hasher.Verify(hash, "bench-password"))
                    ++done;
        });
    }
    for (auto& worker : workers)
        worker.join();
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", done / elapsed);
    return 0;
}

int Updates(const std::string& path, int players, int count, int maxValue) {
    auto store = SqliteStorage::Open(path, true, 0);
    if (!store) {
        std::fprintf(stderr, "%s\n", store.Error().message.c_str());
        return 1;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> player(1, players), value(0, maxValue);
    const int64_t now = NowMs();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        auto updated = (*store)->UpdateStatistics(player(random), "", {{"rating_classic", value(random)}}, now + i);
        if (!updated) {
            std::fprintf(stderr, "%s\n", updated.Error().message.c_str());
            return 1;
        }
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", count / elapsed);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    InitCrypto();
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "seed" && argc == 6)
        return Seed(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    if (command == "hash-rate" && argc >= 3 && argc <= 7)
        return HashRate(std::atof(argv[2]), argc > 3 ? std::atoi(argv[3]) : 1,
                        argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0,
                        argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 0, argc > 6 ? argv[6] : "");
    if (command == "updates" && argc == 6)
        return Updates(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    std::fprintf(stderr,
                 "usage: %s seed DB PLAYERS TICKETS TICKET_FILE | hash-rate SECONDS [THREADS [OPS MIB [HELPER]]] | "
                 "updates DB PLAYERS COUNT MAX\n",
                 argv[0]);
    return 2;
}
