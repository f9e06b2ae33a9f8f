#include "SqliteStorage.h"

#include <array>

namespace tl::server {

namespace {

constexpr int MaxReaders = 32;
constexpr size_t MaxWritesPerCommit = 512;
// Expired sessions are kept a week so that their owners hear "expired" rather
// than "unknown"; after that they are deleted at the next login.
constexpr int64_t ExpiredSessionKeepMs = 7LL * 24 * 60 * 60 * 1000;

// Each entry moves the schema one version up; the database remembers how far
// it got in PRAGMA user_version. Never edit a shipped entry: append a new one.
constexpr std::array Migrations = {
    R"sql(
    CREATE TABLE players(
        id INTEGER PRIMARY KEY,
        playfab_id TEXT NOT NULL UNIQUE,
        email TEXT UNIQUE COLLATE NOCASE,
        username TEXT UNIQUE COLLATE NOCASE,
        display_name TEXT UNIQUE COLLATE NOCASE,
        password_hash TEXT NOT NULL,
        created_ms INTEGER NOT NULL,
        last_login_ms INTEGER NOT NULL DEFAULT 0,
        country_code TEXT,
        continent_code TEXT,
        data_version INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE sessions(
        ticket_hash TEXT PRIMARY KEY,
        player_id INTEGER NOT NULL REFERENCES players(id),
        created_ms INTEGER NOT NULL,
        expires_ms INTEGER NOT NULL) WITHOUT ROWID;
    CREATE INDEX sessions_by_expiry ON sessions(expires_ms);
    CREATE TABLE user_data(
        player_id INTEGER NOT NULL REFERENCES players(id),
        key TEXT NOT NULL,
        value TEXT NOT NULL,
        is_public INTEGER NOT NULL,
        updated_ms INTEGER NOT NULL,
        PRIMARY KEY(player_id, key)) WITHOUT ROWID;
    CREATE TABLE statistics(
        player_id INTEGER NOT NULL REFERENCES players(id),
        name TEXT NOT NULL,
        value INTEGER NOT NULL,
        updated_ms INTEGER NOT NULL,
        playfab_id TEXT NOT NULL,
        PRIMARY KEY(player_id, name)) WITHOUT ROWID;
    -- A top-N read walks this index from its start and stops after N rows.
    CREATE INDEX statistics_ranking ON statistics(name, value DESC, updated_ms, playfab_id, player_id);
    CREATE TABLE events(
        id INTEGER PRIMARY KEY,
        event_id TEXT NOT NULL UNIQUE,
        player_id INTEGER NOT NULL REFERENCES players(id),
        name TEXT NOT NULL,
        body TEXT NOT NULL,
        client_timestamp TEXT,
        created_ms INTEGER NOT NULL);
    )sql",
};

StorageError Unavailable(SqliteConnection& db, std::string_view what) {
    return {StorageErrorKind::Unavailable, std::string(what) + ": " + db.LastError()};
}

std::optional<std::string> NullIfEmpty(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

StorageResult<void> Migrate(SqliteConnection& db) {
    int64_t current = 0;
    {
        auto version = db.Prepare("PRAGMA user_version");
        if (version.Step() != Statement::StepResult::Row)
            return MakeUnexpected(Unavailable(db, "reading schema version"));
        current = version.Int(0);
    }
    if (current > static_cast<int64_t>(Migrations.size()))
        return MakeUnexpected(StorageError{StorageErrorKind::Unavailable,
                                           "database schema is newer than this server (version " +
                                               std::to_string(current) + ")"});
    for (size_t step = static_cast<size_t>(current); step < Migrations.size(); ++step) {
        std::string script = std::string("BEGIN IMMEDIATE;") + Migrations[step] +
                             "PRAGMA user_version=" + std::to_string(step + 1) + "; COMMIT;";
        if (auto done = db.Exec(script); !done) {
            db.Exec("ROLLBACK");
            return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "migrating schema: " + done.Error().message});
        }
    }
    return {};
}

constexpr const char* PlayerColumns =
    "id, playfab_id, email, username, display_name, password_hash, created_ms, last_login_ms, country_code, "
    "continent_code";

PlayerRecord ReadPlayer(const Statement& row) {
    PlayerRecord player;
    player.id = row.Int(0);
    player.playFabId = row.Text(1);
    player.email = row.Text(2);
    player.username = row.Text(3);
    player.displayName = row.Text(4);
    player.passwordHash = row.Text(5);
    player.createdMs = row.Int(6);
    player.lastLoginMs = row.Int(7);
    if (!row.IsNull(8)) player.location = Location{row.Text(8), row.Text(9)};
    return player;
}

bool Exists(SqliteConnection& db, const char* sql, std::string_view key, bool* failed) {
    auto query = db.Prepare(sql);
    query.Bind(1, key);
    auto step = query.Step();
    if (step == Statement::StepResult::Error) *failed = true;
    return step == Statement::StepResult::Row;
}

} // namespace

class SqliteStorage::ReaderLease {
public:
    ReaderLease(SqliteStorage& owner, std::unique_ptr<SqliteConnection> connection)
        : _owner(owner), _connection(std::move(connection)) {}
    ReaderLease(ReaderLease&&) = default;
    ~ReaderLease() {
        if (!_connection) return;
        std::lock_guard lock(_owner._readerMutex);
        _owner._idleReaders.push_back(std::move(_connection));
        _owner._readerFree.notify_one();
    }
    SqliteConnection* operator->() { return _connection.get(); }
    SqliteConnection& operator*() { return *_connection; }
    explicit operator bool() const { return _connection != nullptr; }

private:
    SqliteStorage& _owner;
    std::unique_ptr<SqliteConnection> _connection;
};

int SqliteStorage::SchemaVersion() { return static_cast<int>(Migrations.size()); }

StorageResult<std::unique_ptr<SqliteStorage>> SqliteStorage::Open(const std::string& path, bool durable) {
    auto writer = SqliteConnection::Open(path, durable);
    if (!writer)
        return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "opening " + path + ": " + writer.Error().message});
    TL_TRY(Migrate(**writer));
    return std::unique_ptr<SqliteStorage>(new SqliteStorage(path, durable, std::move(*writer)));
}

SqliteStorage::SqliteStorage(std::string path, bool durable, std::unique_ptr<SqliteConnection> writer)
    : _path(std::move(path)), _durable(durable), _writer(std::move(writer)) {
    _writerThread = std::thread([this] { WriterLoop(); });
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(_writeMutex);
        _stopping = true;
    }
    _writeReady.notify_all();
    if (_writerThread.joinable()) _writerThread.join();
}

SqliteStorage::ReaderLease SqliteStorage::LeaseReader() {
    std::unique_lock lock(_readerMutex);
    for (;;) {
        if (!_idleReaders.empty()) {
            auto connection = std::move(_idleReaders.back());
            _idleReaders.pop_back();
            return ReaderLease(*this, std::move(connection));
        }
        if (_openReaders < MaxReaders) {
            ++_openReaders;
            lock.unlock();
            auto connection = SqliteConnection::Open(_path, _durable);
            if (!connection) {
                std::lock_guard relock(_readerMutex);
                --_openReaders;
                return ReaderLease(*this, nullptr);
            }
            return ReaderLease(*this, std::move(*connection));
        }
        _readerFree.wait(lock);
    }
}

StorageResult<void> SqliteStorage::Write(WriteWork work) {
    std::future<StorageResult<void>> result;
    {
        std::lock_guard lock(_writeMutex);
        if (_stopping) return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "store is closing"});
        _writeQueue.push_back(WriteJob{std::move(work), {}});
        result = _writeQueue.back().done.get_future();
    }
    _writeReady.notify_one();
    return result.get();
}

void SqliteStorage::WriterLoop() {
    SqliteConnection& db = *_writer;
    for (;;) {
        std::vector<WriteJob> batch;
        {
            std::unique_lock lock(_writeMutex);
            _writeReady.wait(lock, [this] { return _stopping || !_writeQueue.empty(); });
            if (_writeQueue.empty()) return; // stopping, and nothing left to write
            while (!_writeQueue.empty() && batch.size() < MaxWritesPerCommit) {
                batch.push_back(std::move(_writeQueue.front()));
                _writeQueue.pop_front();
            }
        }
        std::vector<StorageResult<void>> results;
        results.reserve(batch.size());
        if (!db.Exec("BEGIN IMMEDIATE")) {
            StorageError error = Unavailable(db, "starting a write");
            for (auto& job : batch) job.done.set_value(MakeUnexpected(error));
            continue;
        }
        for (auto& job : batch) {
            db.Exec("SAVEPOINT write_job");
            StorageResult<void> result = job.work(db);
            if (!result) db.Exec("ROLLBACK TO write_job");
            db.Exec("RELEASE write_job");
            results.push_back(std::move(result));
        }
        if (!db.Exec("COMMIT")) {
            StorageError error = Unavailable(db, "committing");
            db.Exec("ROLLBACK");
            for (auto& job : batch) job.done.set_value(MakeUnexpected(error));
            continue;
        }
        for (size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(std::move(results[i]));
    }
}

StorageResult<PlayerRecord> SqliteStorage::CreatePlayer(const NewPlayer& player) {
    PlayerRecord created;
    auto result = Write([&](SqliteConnection& db) -> StorageResult<void> {
        bool failed = false;
        if (!player.email.empty() && Exists(db, "SELECT 1 FROM players WHERE email = ?1", player.email, &failed))
            return MakeUnexpected(StorageError{StorageErrorKind::EmailTaken, "e-mail address in use"});
        if (!player.username.empty() &&
            Exists(db, "SELECT 1 FROM players WHERE username = ?1", player.username, &failed))
            return MakeUnexpected(StorageError{StorageErrorKind::UsernameTaken, "user name in use"});
        if (!player.displayName.empty() &&
            Exists(db, "SELECT 1 FROM players WHERE display_name = ?1", player.displayName, &failed))
            return MakeUnexpected(StorageError{StorageErrorKind::DisplayNameTaken, "display name in use"});
        if (Exists(db, "SELECT 1 FROM players WHERE playfab_id = ?1", player.playFabId, &failed))
            return MakeUnexpected(StorageError{StorageErrorKind::PlayFabIdTaken, "player id in use"});
        if (failed) return MakeUnexpected(Unavailable(db, "checking a new player"));
        auto insert = db.Prepare(
            "INSERT INTO players(playfab_id, email, username, display_name, password_hash, created_ms, "
            "last_login_ms, country_code, continent_code) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8)");
        insert.Bind(1, player.playFabId)
            .BindOptional(2, NullIfEmpty(player.email))
            .BindOptional(3, NullIfEmpty(player.username))
            .BindOptional(4, NullIfEmpty(player.displayName))
            .Bind(5, player.passwordHash)
            .Bind(6, player.createdMs)
            .BindOptional(7, player.location ? std::optional(player.location->countryCode) : std::nullopt)
            .BindOptional(8, player.location ? std::optional(player.location->continentCode) : std::nullopt);
        if (!insert.Run()) return MakeUnexpected(Unavailable(db, "adding a player"));
        created.id = db.LastInsertRowId();
        return {};
    });
    if (!result) return MakeUnexpected(result.Error());
    created.playFabId = player.playFabId;
    created.email = player.email;
    created.username = player.username;
    created.displayName = player.displayName;
    created.passwordHash = player.passwordHash;
    created.createdMs = player.createdMs;
    created.location = player.location;
    return created;
}

StorageResult<std::optional<PlayerRecord>> SqliteStorage::FindPlayer(const char* sql, std::string_view key) {
    auto db = LeaseReader();
    if (!db) return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
    auto query = db->Prepare(sql);
    query.Bind(1, key);
    switch (query.Step()) {
    case Statement::StepResult::Row: return std::optional<PlayerRecord>(ReadPlayer(query));
    case Statement::StepResult::Done: return std::optional<PlayerRecord>();
    default: return MakeUnexpected(Unavailable(*db, "finding a player"));
    }
}

StorageResult<std::optional<PlayerRecord>> SqliteStorage::FindPlayerByEmail(std::string_view email) {
    static const std::string sql = std::string("SELECT ") + PlayerColumns + " FROM players WHERE email = ?1";
    return FindPlayer(sql.c_str(), email);
}

StorageResult<std::optional<PlayerRecord>> SqliteStorage::FindPlayerByPlayFabId(std::string_view playFabId) {
    static const std::string sql = std::string("SELECT ") + PlayerColumns + " FROM players WHERE playfab_id = ?1";
    return FindPlayer(sql.c_str(), playFabId);
}

StorageResult<int64_t> SqliteStorage::RecordLogin(int64_t playerId, int64_t nowMs,
                                                  const std::optional<Location>& location,
                                                  std::string_view ticketHash, int64_t expiresMs) {
    int64_t previousLoginMs = 0;
    auto result = Write([&](SqliteConnection& db) -> StorageResult<void> {
        auto previous = db.Prepare("SELECT last_login_ms FROM players WHERE id = ?1");
        previous.Bind(1, playerId);
        if (previous.Step() == Statement::StepResult::Row) previousLoginMs = previous.Int(0);
        auto update = db.Prepare(
            "UPDATE players SET last_login_ms = ?2, country_code = coalesce(?3, country_code), "
            "continent_code = coalesce(?4, continent_code) WHERE id = ?1");
        update.Bind(1, playerId)
            .Bind(2, nowMs)
            .BindOptional(3, location ? std::optional(location->countryCode) : std::nullopt)
            .BindOptional(4, location ? std::optional(location->continentCode) : std::nullopt);
        if (!update.Run()) return MakeUnexpected(Unavailable(db, "recording a login"));
        auto session =
            db.Prepare("INSERT INTO sessions(ticket_hash, player_id, created_ms, expires_ms) VALUES(?1, ?2, ?3, ?4)");
        session.Bind(1, ticketHash).Bind(2, playerId).Bind(3, nowMs).Bind(4, expiresMs);
        if (!session.Run()) return MakeUnexpected(Unavailable(db, "opening a session"));
        auto purge = db.Prepare("DELETE FROM sessions WHERE expires_ms < ?1");
        purge.Bind(1, nowMs - ExpiredSessionKeepMs);
        if (!purge.Run()) return MakeUnexpected(Unavailable(db, "forgetting old sessions"));
        return {};
    });
    if (!result) return MakeUnexpected(result.Error());
    return previousLoginMs;
}

StorageResult<std::optional<SessionRecord>> SqliteStorage::FindSession(std::string_view ticketHash) {
    auto db = LeaseReader();
    if (!db) return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
    auto query = db->Prepare(
        "SELECT s.player_id, p.playfab_id, s.expires_ms FROM sessions s JOIN players p ON p.id = s.player_id "
        "WHERE s.ticket_hash = ?1");
    query.Bind(1, ticketHash);
    switch (query.Step()) {
    case Statement::StepResult::Row:
        return std::optional<SessionRecord>(SessionRecord{query.Int(0), query.Text(1), query.Int(2)});
    case Statement::StepResult::Done: return std::optional<SessionRecord>();
    default: return MakeUnexpected(Unavailable(*db, "finding a session"));
    }
}

StorageResult<void> SqliteStorage::SetDisplayName(int64_t playerId, std::string_view displayName) {
    return Write([&](SqliteConnection& db) -> StorageResult<void> {
        auto taken = db.Prepare("SELECT 1 FROM players WHERE display_name = ?1 AND id <> ?2");
        taken.Bind(1, displayName).Bind(2, playerId);
        auto step = taken.Step();
        if (step == Statement::StepResult::Error) return MakeUnexpected(Unavailable(db, "checking a display name"));
        if (step == Statement::StepResult::Row)
            return MakeUnexpected(StorageError{StorageErrorKind::DisplayNameTaken, "display name in use"});
        auto update = db.Prepare("UPDATE players SET display_name = ?2 WHERE id = ?1");
        update.Bind(1, playerId).BindOptional(2, NullIfEmpty(displayName));
        if (!update.Run()) return MakeUnexpected(Unavailable(db, "setting a display name"));
        return {};
    });
}

StorageResult<int64_t> SqliteStorage::UpdateUserData(int64_t playerId, const std::vector<UserDataChange>& changes,
                                                     bool isPublic, int maxKeys) {
    int64_t dataVersion = 0;
    auto result = Write([&](SqliteConnection& db) -> StorageResult<void> {
        for (const auto& change : changes) {
            if (change.value) {
                auto upsert = db.Prepare(
                    "INSERT INTO user_data(player_id, key, value, is_public, updated_ms) VALUES(?1, ?2, ?3, ?4, 0) "
                    "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, is_public = excluded.is_public");
                upsert.Bind(1, playerId).Bind(2, change.key).Bind(3, *change.value).Bind(4, isPublic ? 1 : 0);
                if (!upsert.Run()) return MakeUnexpected(Unavailable(db, "writing user data"));
            } else {
                auto remove = db.Prepare("DELETE FROM user_data WHERE player_id = ?1 AND key = ?2");
                remove.Bind(1, playerId).Bind(2, change.key);
                if (!remove.Run()) return MakeUnexpected(Unavailable(db, "removing user data"));
            }
        }
        auto count = db.Prepare("SELECT count(*) FROM user_data WHERE player_id = ?1");
        count.Bind(1, playerId);
        if (count.Step() != Statement::StepResult::Row) return MakeUnexpected(Unavailable(db, "counting user data"));
        if (count.Int(0) > maxKeys)
            return MakeUnexpected(StorageError{StorageErrorKind::TooManyKeys, "too many user data keys"});
        auto version =
            db.Prepare("UPDATE players SET data_version = data_version + 1 WHERE id = ?1 RETURNING data_version");
        version.Bind(1, playerId);
        if (version.Step() != Statement::StepResult::Row)
            return MakeUnexpected(Unavailable(db, "raising the data version"));
        dataVersion = version.Int(0);
        return {};
    });
    if (!result) return MakeUnexpected(result.Error());
    return dataVersion;
}

StorageResult<void> SqliteStorage::UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                                    const std::vector<StatisticValue>& values, int64_t nowMs) {
    return Write([&](SqliteConnection& db) -> StorageResult<void> {
        for (const auto& statistic : values) {
            // An unchanged value keeps its old time, so re-posting a score does
            // not push the player behind others who reached it later.
            auto upsert = db.Prepare(
                "INSERT INTO statistics(player_id, name, value, updated_ms, playfab_id) VALUES(?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms "
                "WHERE statistics.value <> excluded.value");
            upsert.Bind(1, playerId).Bind(2, statistic.name).Bind(3, statistic.value).Bind(4, nowMs).Bind(5, playFabId);
            if (!upsert.Run()) return MakeUnexpected(Unavailable(db, "writing a statistic"));
        }
        return {};
    });
}

namespace {
constexpr const char* LeaderboardSql =
    "SELECT s.playfab_id, p.display_name, s.value, p.country_code, p.continent_code "
    "FROM statistics s JOIN players p ON p.id = s.player_id WHERE s.name = ?1 "
    "ORDER BY s.value DESC, s.updated_ms, s.playfab_id LIMIT ?2 OFFSET ?3";
}

StorageResult<std::vector<LeaderboardRow>> SqliteStorage::GetLeaderboard(std::string_view statistic, int64_t start,
                                                                         int count) {
    auto db = LeaseReader();
    if (!db) return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
    auto query = db->Prepare(LeaderboardSql);
    query.Bind(1, statistic).Bind(2, count).Bind(3, start);
    std::vector<LeaderboardRow> rows;
    for (;;) {
        auto step = query.Step();
        if (step == Statement::StepResult::Done) break;
        if (step == Statement::StepResult::Error) return MakeUnexpected(Unavailable(*db, "reading a leaderboard"));
        LeaderboardRow row;
        row.playFabId = query.Text(0);
        row.displayName = query.Text(1);
        row.value = static_cast<int32_t>(query.Int(2));
        if (!query.IsNull(3)) row.location = Location{query.Text(3), query.Text(4)};
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string SqliteStorage::ExplainLeaderboardQuery() {
    auto db = LeaseReader();
    if (!db) return {};
    static const std::string sql = std::string("EXPLAIN QUERY PLAN ") + LeaderboardSql;
    auto query = db->Prepare(sql.c_str());
    query.Bind(1, "rating_classic").Bind(2, 40).Bind(3, 0);
    std::string plan;
    while (query.Step() == Statement::StepResult::Row) plan += query.Text(3) + "\n";
    return plan;
}

StorageResult<void> SqliteStorage::WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                              std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) {
    return Write([&](SqliteConnection& db) -> StorageResult<void> {
        auto insert = db.Prepare(
            "INSERT INTO events(event_id, player_id, name, body, client_timestamp, created_ms) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        insert.Bind(1, eventId).Bind(2, playerId).Bind(3, name).Bind(4, bodyJson).BindOptional(5, NullIfEmpty(timestamp))
            .Bind(6, nowMs);
        if (!insert.Run()) return MakeUnexpected(Unavailable(db, "writing an event"));
        return {};
    });
}

StorageResult<void> SqliteStorage::Ping() {
    auto db = LeaseReader();
    if (!db) return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
    auto query = db->Prepare("SELECT 1");
    if (query.Step() != Statement::StepResult::Row) return MakeUnexpected(Unavailable(*db, "ping"));
    return {};
}

} // namespace tl::server
