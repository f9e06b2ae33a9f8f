#pragma once
// The two stores the server keeps its data in, for suites that run once per store.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "PostgresCluster.h"
#include "server/Postgres.h"
#include "server/PostgresStorage.h"
#include "server/Sqlite.h"
#include "server/SqliteStorage.h"

namespace tl::server::test {

enum class Store { Sqlite, Postgres };

inline const Store AllStores[] = {Store::Sqlite, Store::Postgres};

inline std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "Sqlite" : "Postgres";
}
inline void PrintTo(Store store, std::ostream* os) { *os << (store == Store::Sqlite ? "Sqlite" : "Postgres"); }

inline std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "touchline-server-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

// Where a test's data lives: an SQLite file in a folder of its own, or a
// fresh database on the test process's PostgreSQL cluster (a missing
// PostgreSQL fails the test, saying what to install).
inline Expected<std::string> FreshDatabase(Store store, const std::string& dir) {
    if (store == Store::Sqlite)
        return dir + "/server.db";
    return FreshPostgresDatabase();
}

// durable: each write answered only once it is on the disk, as the server runs by default.
inline StorageResult<std::unique_ptr<Storage>> OpenStore(Store store, const std::string& where, bool durable = false) {
    if (store == Store::Sqlite) {
        TL_TRY(auto opened, SqliteStorage::Open(where, durable));
        return std::unique_ptr<Storage>(std::move(opened));
    }
    TL_TRY(auto opened, PostgresStorage::Open(where, durable));
    return std::unique_ptr<Storage>(std::move(opened));
}

// Plain SQL on a store's database, beside the server, for what a test sets up
// or counts by hand. Statements without parameters only.
class RawDatabase {
public:
    static Expected<RawDatabase> Open(Store store, const std::string& where) {
        RawDatabase raw;
        raw._store = store;
        if (store == Store::Sqlite) {
            TL_TRY(raw._sqlite, SqliteConnection::Open(where, false));
        } else {
            TL_TRY(raw._postgres, PgConnection::Open(where, false));
        }
        return raw;
    }

    Expected<void> Exec(const std::string& sql) {
        if (_sqlite)
            return _sqlite->Exec(sql);
        PgResult result = _postgres->Exec(sql);
        if (!result.Ok())
            return Error{result.Message()};
        return {};
    }

    // The first column of the first row, as a number.
    Expected<int64_t> Number(const std::string& sql) {
        if (_sqlite) {
            auto query = _sqlite->Prepare(sql);
            if (query.Step() != Statement::StepResult::Row)
                return Error{_sqlite->LastError()};
            return query.Int(0);
        }
        PgResult result = _postgres->Exec(sql);
        if (!result.Ok() || result.Rows() < 1)
            return Error{result.Ok() ? "no rows" : result.Message()};
        return result.Int(0, 0);
    }

    // Recounts the ranking counts after statistics were written by hand (the
    // SQLite store counts its boards' order when it opens).
    Expected<void> RebuildRankCounts() {
        if (_sqlite)
            return {};
        return PostgresStorage::RebuildRankCounts(*_postgres);
    }

    Store store() const { return _store; }

private:
    Store _store = Store::Sqlite;
    std::unique_ptr<SqliteConnection> _sqlite;
    std::unique_ptr<PgConnection> _postgres;
};

}  // namespace tl::server::test
