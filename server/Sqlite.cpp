#include "Sqlite.h"

#include <sqlite3.h>

#include "Log.h"

namespace tl::server {

Expected<std::unique_ptr<SqliteConnection>> SqliteConnection::Open(const std::string& path, bool durable) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        Error error{db ? sqlite3_errmsg(db) : "out of memory"};
        sqlite3_close(db);
        return error;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    // WAL lets leaderboard reads run while a write commits. With synchronous=FULL
    // every commit reaches the disk before the client hears "OK"; the writer
    // groups concurrent writes into one commit so that costs one sync per batch.
    std::string pragmas = "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY;";
    pragmas += durable ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=OFF;";
    TL_TRY(connection->Exec(pragmas));
    return connection;
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, stmt] : _statements)
        sqlite3_finalize(stmt);
    sqlite3_close(_db);
}

Expected<void> SqliteConnection::Exec(std::string_view sql) {
    std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        Error error{message ? message : sqlite3_errmsg(_db)};
        sqlite3_free(message);
        return error;
    }
    return {};
}

void SqliteConnection::RollBack(std::string_view sql) {
    if (auto undone = Exec(sql); !undone)
        Log(LogLevel::Warning, std::string(sql) + " failed: " + undone.Error().message);
}

Statement SqliteConnection::Prepare(std::string_view sql) {
    auto found = _statements.find(sql);
    if (found != _statements.end())
        return Statement(found->second);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Statement(nullptr);
    }
    _statements.emplace(sql, stmt);
    return Statement(stmt);
}

std::string SqliteConnection::LastError() const { return sqlite3_errmsg(_db); }

bool SqliteConnection::LastFailureWasStorage() const {
    switch (sqlite3_errcode(_db)) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN: return true;
        default: return false;
    }
}
std::string SqliteConnection::LogFileName() const {
    const char* log = sqlite3_filename_wal(sqlite3_db_filename(_db, "main"));
    return log ? log : "";
}
int64_t SqliteConnection::LastInsertRowId() const { return sqlite3_last_insert_rowid(_db); }
int SqliteConnection::Changes() const { return sqlite3_changes(_db); }

Statement::~Statement() {
    if (_stmt) {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
}

Statement& Statement::Bind(int index, int64_t value) {
    if (_stmt)
        sqlite3_bind_int64(_stmt, index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    if (_stmt)
        sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::BindNull(int index) {
    if (_stmt)
        sqlite3_bind_null(_stmt, index);
    return *this;
}

Statement& Statement::BindOptional(int index, const std::optional<std::string>& text) {
    return text ? Bind(index, std::string_view(*text)) : BindNull(index);
}

Statement::StepResult Statement::Step() {
    if (!_stmt)
        return StepResult::Error;
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW)
        return StepResult::Row;
    if (rc == SQLITE_DONE)
        return StepResult::Done;
    return StepResult::Error;
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(_stmt, column); }

std::string Statement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(_stmt, column)));
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }

}  // namespace tl::server
