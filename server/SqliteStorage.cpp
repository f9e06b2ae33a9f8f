#include "SqliteStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "Clock.h"
#include "DisplayName.h"

namespace tl::server {

namespace {

constexpr int MaxReaders = 32;
constexpr size_t MaxWritesPerCommit = 512;

// The ranking counts as versions 2 to 5 kept them: rank_counts(name, node,
// count) for the values in a binary tree, rank_times(name, value, node, count)
// for the times within a value in a tree of 128 branches. The steps that made
// them still fill them; the step to version 6 takes them out (the order is
// kept in memory since).
constexpr const char* RebuildValueCountsSql = R"sql(
    DELETE FROM rank_counts;
    INSERT INTO rank_counts(name, node, count)
    WITH RECURSIVE climb(name, node) AS (
        SELECT name, 2147483648 - value FROM statistics
        UNION ALL
        SELECT name, node + (node & -node) FROM climb WHERE node + (node & -node) <= 4294967296)
    SELECT name, node, count(*) FROM climb GROUP BY name, node;
)sql";
constexpr const char* RebuildTimeCountsSql = R"sql(
    DELETE FROM rank_times;
    INSERT INTO rank_times(name, value, node, count)
    WITH levels(level) AS (VALUES(1), (2), (3), (4), (5), (6))
    SELECT name, value, (level << 44) | (min(max(updated_ms, 0), 4398046511103) >> (42 - 7 * level)), count(*)
    FROM statistics CROSS JOIN levels GROUP BY 1, 2, 3;
)sql";

// Fills both, as the steps to versions 4 and 5 did.
Expected<void> RebuildRankCounts(SqliteConnection& db) {
    TL_TRY(db.Exec(RebuildValueCountsSql));
    return db.Exec(RebuildTimeCountsSql);
}

StorageResult<void> RebuildRanks(SqliteConnection& db) {
    if (auto rebuilt = RebuildRankCounts(db); !rebuilt)
        return MakeUnexpected(
            StorageError{StorageErrorKind::Unavailable, "counting ranks: " + rebuilt.Error().message});
    return {};
}

StorageResult<void> FillDisplayNameKeys(SqliteConnection& db);

struct Migration {
    const char* sql;
    StorageResult<void> (*then)(SqliteConnection&) = nullptr;  // work SQL cannot do, in the same transaction
};

// Each entry moves the schema one version up, in its own transaction. The
// table schema_version lists the versions applied (from version 3 on; before
// it the database kept only PRAGMA user_version, still set at every step so
// that servers from before the table refuse a newer database too).
// Never edit a shipped entry: append a new one.
const std::array Migrations = {
    Migration{R"sql(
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
    )sql"},
    Migration{R"sql(
    -- Uniqueness of display names on their folded form (case and look-alikes).
    ALTER TABLE players ADD COLUMN display_name_key TEXT;
    CREATE UNIQUE INDEX players_by_display_name_key ON players(display_name_key);
    CREATE TABLE rank_counts(
        name TEXT NOT NULL,
        node INTEGER NOT NULL,
        count INTEGER NOT NULL,
        PRIMARY KEY(name, node)) WITHOUT ROWID;
    CREATE INDEX events_by_time ON events(created_ms);
    CREATE TABLE health(id INTEGER PRIMARY KEY, checked_ms INTEGER NOT NULL);
    )sql",
              FillDisplayNameKeys},
    Migration{R"sql(
    CREATE TABLE schema_version(version INTEGER PRIMARY KEY, applied_ms INTEGER NOT NULL);
    -- The versions before the table, applied at an unknown time.
    INSERT INTO schema_version(version, applied_ms) VALUES(1, 0), (2, 0);
    )sql"},
    Migration{R"sql(
    -- The second level of the ranking counts: a page inside a run of equal
    -- values finds its start by the update times too.
    CREATE TABLE rank_times(
        name TEXT NOT NULL,
        value INTEGER NOT NULL,
        node INTEGER NOT NULL,
        count INTEGER NOT NULL,
        PRIMARY KEY(name, value, node)) WITHOUT ROWID;
    )sql",
              RebuildRanks},
    Migration{R"sql(
    -- The second level of the ranking counts in a tree of wide fan-out, so a
    -- write touches six of its nodes per value instead of about twenty.
    DELETE FROM rank_times;
    )sql",
              RebuildRanks},
    Migration{R"sql(
    -- The boards' order is kept in the server's memory, counted from the
    -- statistics when the store opens, so a write no longer writes counts
    -- beside its statistic. Only the counts go; every statistic stays.
    DROP TABLE rank_counts;
    DROP TABLE rank_times;
    )sql"},
};

StorageError Unavailable(SqliteConnection& db, std::string_view what) {
    return {StorageErrorKind::Unavailable, std::string(what) + ": " + db.LastError()};
}

// One statement that returns no rows, with ?1, ?2, ... bound to args; a
// failure says what was being done.
template <class... Args>
StorageResult<void> Execute(SqliteConnection& db, std::string_view what, std::string_view sql, const Args&... args) {
    auto statement = db.Prepare(sql);
    statement.BindAll(args...);
    if (!statement.Run())
        return MakeUnexpected(Unavailable(db, what));
    return {};
}

StorageResult<int64_t> CurrentSchemaVersion(SqliteConnection& db) {
    auto hasTable = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
    auto step = hasTable.Step();
    if (step == Statement::StepResult::Error)
        return MakeUnexpected(Unavailable(db, "reading schema version"));
    auto version =
        db.Prepare(step == Statement::StepResult::Row ? "SELECT coalesce(max(version), 0) FROM schema_version"
                                                      : "PRAGMA user_version");
    if (version.Step() != Statement::StepResult::Row)
        return MakeUnexpected(Unavailable(db, "reading schema version"));
    return version.Int(0);
}

StorageResult<void> Migrate(SqliteConnection& db) {
    TL_TRY(const int64_t current, CurrentSchemaVersion(db));
    const int64_t known = static_cast<int64_t>(Migrations.size());
    if (current > known)
        return MakeUnexpected(NewerSchemaError(current, known));
    for (int64_t step = current; step < known; ++step) {
        const Migration& migration = Migrations[static_cast<size_t>(step)];
        const std::string target = std::to_string(step + 1);
        auto failed = [&](const std::string& message) {
            db.RollBack();
            return MakeUnexpected(StorageError{StorageErrorKind::Unavailable,
                                               "migrating the database to version " + target + ": " + message});
        };
        if (auto done = db.Exec(std::string("BEGIN IMMEDIATE;") + migration.sql); !done)
            return failed(done.Error().message);
        if (migration.then) {
            if (auto done = migration.then(db); !done)
                return failed(done.Error().message);
        }
        const std::string record = "INSERT OR REPLACE INTO schema_version(version, applied_ms) VALUES(" + target +
                                   ", " + std::to_string(SystemClock().NowMs()) + ");";
        if (auto done = db.Exec((step + 1 >= 3 ? record : "") + "PRAGMA user_version=" + target + "; COMMIT;"); !done)
            return failed(done.Error().message);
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
    if (!row.IsNull(8))
        player.location = Location{row.Text(8), row.Text(9)};
    return player;
}

bool Exists(SqliteConnection& db, std::string_view sql, std::string_view key, bool* failed) {
    auto query = db.Prepare(sql);
    query.Bind(1, key);
    auto step = query.Step();
    if (step == Statement::StepResult::Error)
        *failed = true;
    return step == Statement::StepResult::Row;
}

// Names stored before uniqueness went by the folded form get their keys; of
// two old names that fold alike the later keeps its name without a key.
StorageResult<void> FillDisplayNameKeys(SqliteConnection& db) {
    std::vector<std::pair<int64_t, std::string>> named;
    {
        auto query = db.Prepare("SELECT id, display_name FROM players WHERE display_name IS NOT NULL ORDER BY id");
        for (auto step = query.Step(); step != Statement::StepResult::Done; step = query.Step()) {
            if (step == Statement::StepResult::Error)
                return MakeUnexpected(Unavailable(db, "reading display names"));
            named.emplace_back(query.Int(0), query.Text(1));
        }
    }
    for (const auto& [id, text] : named) {
        auto name = NormalizeDisplayName(text);
        if (!name)
            continue;
        TL_TRY(Execute(db, "keying display names", "UPDATE OR IGNORE players SET display_name_key = ?2 WHERE id = ?1",
                       id, name->key));
    }
    // The schema of this version counts values only (the times came later).
    if (auto rebuilt = db.Exec(RebuildValueCountsSql); !rebuilt)
        return MakeUnexpected(
            StorageError{StorageErrorKind::Unavailable, "counting ranks: " + rebuilt.Error().message});
    return {};
}

}  // namespace

class SqliteStorage::ReaderLease {
public:
    ReaderLease(SqliteStorage& owner, std::unique_ptr<SqliteConnection> connection)
        : _owner(owner), _connection(std::move(connection)) {}
    ReaderLease(ReaderLease&&) = default;
    ~ReaderLease() {
        if (!_connection)
            return;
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

StorageResult<std::unique_ptr<SqliteStorage>> SqliteStorage::Open(const std::string& path, bool durable,
                                                                  int64_t maxBytes) {
    auto writer = SqliteConnection::Open(path, durable);
    if (!writer)
        return MakeUnexpected(
            StorageError{StorageErrorKind::Unavailable, "opening " + path + ": " + writer.Error().message});
    TL_TRY(Migrate(**writer));
    if (maxBytes > 0) {
        // Past the cap every write fails as on a full disk, and the rest of the disk stays free.
        auto pageSize = (*writer)->Prepare("PRAGMA page_size");
        int64_t pages =
            pageSize.Step() == Statement::StepResult::Row ? std::max<int64_t>(1, maxBytes / pageSize.Int(0)) : 0;
        if (pages) {
            if (auto capped = (*writer)->Exec("PRAGMA max_page_count=" + std::to_string(pages)); !capped)
                return MakeUnexpected(
                    StorageError{StorageErrorKind::Unavailable, "capping " + path + ": " + capped.Error().message});
        }
    }
    // The boards' order, counted from the statistics.
    std::vector<std::pair<std::string, RankKey>> rows;
    {
        auto query = (*writer)->Prepare("SELECT name, value, updated_ms, playfab_id, player_id FROM statistics");
        for (auto step = query.Step(); step != Statement::StepResult::Done; step = query.Step()) {
            if (step == Statement::StepResult::Error)
                return MakeUnexpected(Unavailable(**writer, "counting ranks"));
            rows.emplace_back(query.Text(0), RankKey{query.Int(1), query.Int(2), query.Text(3), query.Int(4)});
        }
    }
    RankIndex ranks;
    ranks.Load(std::move(rows));
    // What pages show of each player.
    Profiles profiles;
    {
        auto query = (*writer)->Prepare("SELECT id, display_name, country_code, continent_code FROM players");
        for (auto step = query.Step(); step != Statement::StepResult::Done; step = query.Step()) {
            if (step == Statement::StepResult::Error)
                return MakeUnexpected(Unavailable(**writer, "reading the players' names"));
            Profile& profile = profiles[query.Int(0)];
            profile.displayName = query.Text(1);
            if (!query.IsNull(2))
                profile.location = Location{query.Text(2), query.Text(3)};
        }
    }
    // A durable store's writer leaves the log's sync to the syncing thread
    // (which syncs it before any write of the commit is answered); checkpoints
    // still sync the log before they copy it and the database after.
    if (durable) {
        if (auto normal = (*writer)->Exec("PRAGMA synchronous=NORMAL"); !normal)
            return MakeUnexpected(
                StorageError{StorageErrorKind::Unavailable, "opening " + path + ": " + normal.Error().message});
    }
    return std::unique_ptr<SqliteStorage>(
        new SqliteStorage(path, durable, std::move(*writer), std::move(ranks), std::move(profiles)));
}

SqliteStorage::SqliteStorage(std::string path, bool durable, std::unique_ptr<SqliteConnection> writer, RankIndex ranks,
                             Profiles profiles)
    : _path(std::move(path)),
      _durable(durable),
      _writer(std::move(writer)),
      _logPath(_writer->LogFileName()),
      _ranks(std::move(ranks)),
      _profiles(std::move(profiles)) {
    if (_durable)
        _answerThread = std::thread([this] { AnswerLoop(); });
    _writerThread = std::thread([this] { WriterLoop(); });
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard lock(_writeMutex);
        _stopping = true;
    }
    _writeReady.notify_all();
    if (_writerThread.joinable())
        _writerThread.join();
    // Every batch the writer committed is synced and answered before the end.
    {
        std::lock_guard lock(_answerMutex);
        _answerStopping = true;
    }
    _answerReady.notify_all();
    if (_answerThread.joinable())
        _answerThread.join();
    if (_logFd >= 0)
        close(_logFd);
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
        if (_stopping)
            return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "store is closing"});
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
            if (_writeQueue.empty())
                return;  // stopping, and nothing left to write
            while (!_writeQueue.empty() && batch.size() < MaxWritesPerCommit) {
                batch.push_back(std::move(_writeQueue.front()));
                _writeQueue.pop_front();
            }
        }
        std::vector<StorageResult<void>> results;
        results.reserve(batch.size());
        // The batch's own statements stay prepared (a savepoint per job adds up).
        auto run = [&db](std::string_view sql) { return db.Prepare(sql).Run(); };
        if (!run("BEGIN IMMEDIATE")) {
            StorageError error = Unavailable(db, "starting a write");
            NoteTrouble(error.message);
            for (auto& job : batch)
                job.done.set_value(MakeUnexpected(error));
            continue;
        }
        // A job that fails leaves nothing behind: its savepoint is undone. A
        // savepoint that cannot be set or undone fails the whole batch, which
        // would otherwise commit the failed job's half.
        bool intact = true;
        _pendingRanks.clear();
        _pendingProfiles.clear();
        for (auto& job : batch) {
            if (!run("SAVEPOINT write_job")) {
                intact = false;
                break;
            }
            const size_t ranksBefore = _pendingRanks.size(), profilesBefore = _pendingProfiles.size();
            StorageResult<void> result = job.work(db);
            if (!result && db.LastFailureWasStorage())
                NoteTrouble(result.Error().message);
            if (!result) {
                _pendingRanks.resize(ranksBefore);
                _pendingProfiles.resize(profilesBefore);
                if (!run("ROLLBACK TO write_job"))
                    intact = false;
            }
            if (!run("RELEASE write_job"))
                intact = false;
            if (!intact)
                break;
            results.push_back(std::move(result));
        }
        // A read that begins its snapshot meanwhile waits, so it sees the
        // rows and the order both before this commit or both after it.
        std::unique_lock ranksLock(_ranksMutex, std::defer_lock);
        if (intact && !_pendingRanks.empty())
            ranksLock.lock();
        if (!intact || !run("COMMIT")) {
            StorageError error = Unavailable(db, intact ? "committing" : "undoing a failed write");
            NoteTrouble(error.message);
            db.RollBack();
            _pendingRanks.clear();
            _pendingProfiles.clear();
            if (ranksLock.owns_lock())
                ranksLock.unlock();
            for (auto& job : batch)
                job.done.set_value(MakeUnexpected(error));
            continue;
        }
        {
            std::unique_lock memoryLock(_memoryMutex, std::defer_lock);
            if (!_pendingRanks.empty() || !_pendingProfiles.empty())
                memoryLock.lock();
            for (auto& change : _pendingRanks) {
                if (change.enters)
                    _ranks.Insert(change.board, std::move(change.key));
                else
                    _ranks.Erase(change.board, change.key);
            }
            for (auto& change : _pendingProfiles) {
                Profile& profile = _profiles[change.playerId];
                if (change.displayName)
                    profile.displayName = std::move(*change.displayName);
                if (change.location)
                    profile.location = std::move(change.location);
            }
        }
        _pendingRanks.clear();
        _pendingProfiles.clear();
        if (ranksLock.owns_lock())
            ranksLock.unlock();
        if (!_durable) {
            for (size_t i = 0; i < batch.size(); ++i)
                batch[i].done.set_value(std::move(results[i]));
            continue;
        }
        {
            std::lock_guard lock(_answerMutex);
            _answerQueue.push_back(Committed{std::move(batch), std::move(results)});
        }
        _answerReady.notify_one();
    }
}

// The log's file as it is now: opened again should it have been replaced
// (the last connection's close removes it; ours stay open, but a check is one
// stat), and its folder synced once so the file's name is on the disk too.
StorageResult<void> SqliteStorage::SyncLog() {
    auto failed = [this](const char* what) {
        return MakeUnexpected(
            StorageError{StorageErrorKind::Unavailable, std::string(what) + " " + _logPath + ": " + strerror(errno)});
    };
    struct stat named {
    }, opened{};
    if (_logFd >= 0 && (stat(_logPath.c_str(), &named) != 0 || fstat(_logFd, &opened) != 0 ||
                        named.st_ino != opened.st_ino || named.st_dev != opened.st_dev)) {
        close(_logFd);
        _logFd = -1;
    }
    if (_logFd < 0) {
        _logFd = open(_logPath.c_str(), O_RDWR | O_CLOEXEC);
        if (_logFd < 0)
            return failed("opening");
        const size_t slash = _logPath.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : _logPath.substr(0, slash + 1);
        const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool synced = folderFd >= 0 && fsync(folderFd) == 0;
        if (folderFd >= 0)
            close(folderFd);
        if (!synced)
            return failed("syncing the folder of");
    }
    if (fdatasync(_logFd) != 0)
        return failed("syncing");
    return {};
}

// One sync for every batch committed since the last: each write is answered
// once the commit that holds it is on the disk. A failed sync fails the writes
// it was to cover (their rows may or may not have reached the disk).
void SqliteStorage::AnswerLoop() {
    for (;;) {
        std::vector<Committed> committed;
        {
            std::unique_lock lock(_answerMutex);
            _answerReady.wait(lock, [this] { return _answerStopping || !_answerQueue.empty(); });
            if (_answerQueue.empty())
                return;  // stopping, and every batch answered
            committed.swap(_answerQueue);
        }
        auto synced = SyncLog();
        if (!synced)
            NoteTrouble(synced.Error().message);
        for (auto& batch : committed) {
            for (size_t i = 0; i < batch.jobs.size(); ++i)
                batch.jobs[i].done.set_value(synced ? std::move(batch.results[i]) : MakeUnexpected(synced.Error()));
        }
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
            (Exists(db, "SELECT 1 FROM players WHERE display_name = ?1", player.displayName, &failed) ||
             Exists(db, "SELECT 1 FROM players WHERE display_name_key = ?1", player.displayNameKey, &failed)))
            return MakeUnexpected(StorageError{StorageErrorKind::DisplayNameTaken, "display name in use"});
        if (Exists(db, "SELECT 1 FROM players WHERE playfab_id = ?1", player.playFabId, &failed))
            return MakeUnexpected(StorageError{StorageErrorKind::PlayFabIdTaken, "player id in use"});
        if (failed)
            return MakeUnexpected(Unavailable(db, "checking a new player"));
        TL_TRY(Execute(db, "adding a player",
                       "INSERT INTO players(playfab_id, email, username, display_name, password_hash, created_ms, "
                       "last_login_ms, country_code, continent_code, display_name_key) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9)",
                       player.playFabId, NullIfEmpty(player.email), NullIfEmpty(player.username),
                       NullIfEmpty(player.displayName), player.passwordHash, player.createdMs,
                       CountryOf(player.location), ContinentOf(player.location),
                       NullIfEmpty(player.displayName.empty() ? "" : player.displayNameKey)));
        created.id = db.LastInsertRowId();
        _pendingProfiles.push_back({created.id, player.displayName, player.location});
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    created.playFabId = player.playFabId;
    created.email = player.email;
    created.username = player.username;
    created.displayName = player.displayName;
    created.passwordHash = player.passwordHash;
    created.createdMs = player.createdMs;
    created.location = player.location;
    return created;
}

StorageResult<std::optional<PlayerRecord>> SqliteStorage::FindPlayer(std::string_view sql, std::string_view key) {
    auto db = LeaseReader();
    if (!db)
        return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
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
    return FindPlayer(sql, email);
}

StorageResult<std::optional<PlayerRecord>> SqliteStorage::FindPlayerByPlayFabId(std::string_view playFabId) {
    static const std::string sql = std::string("SELECT ") + PlayerColumns + " FROM players WHERE playfab_id = ?1";
    return FindPlayer(sql, playFabId);
}

StorageResult<int64_t> SqliteStorage::RecordLogin(int64_t playerId, int64_t nowMs,
                                                  const std::optional<Location>& location, std::string_view ticketHash,
                                                  int64_t expiresMs) {
    int64_t previousLoginMs = 0;
    auto result = Write([&](SqliteConnection& db) -> StorageResult<void> {
        auto previous = db.Prepare("SELECT last_login_ms FROM players WHERE id = ?1");
        previous.Bind(1, playerId);
        if (previous.Step() == Statement::StepResult::Row)
            previousLoginMs = previous.Int(0);
        TL_TRY(Execute(db, "recording a login",
                       "UPDATE players SET last_login_ms = ?2, country_code = coalesce(?3, country_code), "
                       "continent_code = coalesce(?4, continent_code) WHERE id = ?1",
                       playerId, nowMs, CountryOf(location), ContinentOf(location)));
        if (location)
            _pendingProfiles.push_back({playerId, std::nullopt, location});
        TL_TRY(Execute(db, "opening a session",
                       "INSERT INTO sessions(ticket_hash, player_id, created_ms, expires_ms) VALUES(?1, ?2, ?3, ?4)",
                       ticketHash, playerId, nowMs, expiresMs));
        return Execute(db, "forgetting old sessions", "DELETE FROM sessions WHERE expires_ms < ?1",
                       nowMs - ExpiredSessionKeepMs);
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return previousLoginMs;
}

StorageResult<std::optional<SessionRecord>> SqliteStorage::FindSession(std::string_view ticketHash) {
    auto db = LeaseReader();
    if (!db)
        return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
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

StorageResult<void> SqliteStorage::SetDisplayName(int64_t playerId, std::string_view displayName,
                                                  std::string_view displayNameKey) {
    return Write([&](SqliteConnection& db) -> StorageResult<void> {
        auto taken =
            db.Prepare("SELECT 1 FROM players WHERE (display_name = ?1 OR display_name_key = ?3) AND id <> ?2");
        taken.Bind(1, displayName).Bind(2, playerId).Bind(3, displayNameKey);
        auto step = taken.Step();
        if (step == Statement::StepResult::Error)
            return MakeUnexpected(Unavailable(db, "checking a display name"));
        if (step == Statement::StepResult::Row)
            return MakeUnexpected(StorageError{StorageErrorKind::DisplayNameTaken, "display name in use"});
        TL_TRY(Execute(db, "setting a display name",
                       "UPDATE players SET display_name = ?2, display_name_key = ?3 WHERE id = ?1", playerId,
                       NullIfEmpty(displayName), NullIfEmpty(displayNameKey)));
        _pendingProfiles.push_back({playerId, std::string(displayName), std::nullopt});
        return {};
    });
}

StorageResult<int64_t> SqliteStorage::UpdateUserData(int64_t playerId, const std::vector<UserDataChange>& changes,
                                                     bool isPublic, int maxKeys) {
    int64_t dataVersion = 0;
    auto result = Write([&](SqliteConnection& db) -> StorageResult<void> {
        for (const auto& change : changes) {
            if (change.value)
                TL_TRY(Execute(db, "writing user data",
                               "INSERT INTO user_data(player_id, key, value, is_public, updated_ms) "
                               "VALUES(?1, ?2, ?3, ?4, 0) ON CONFLICT(player_id, key) DO UPDATE SET "
                               "value = excluded.value, is_public = excluded.is_public",
                               playerId, change.key, *change.value, isPublic ? 1 : 0));
            else
                TL_TRY(Execute(db, "removing user data", "DELETE FROM user_data WHERE player_id = ?1 AND key = ?2",
                               playerId, change.key));
        }
        auto count = db.Prepare("SELECT count(*) FROM user_data WHERE player_id = ?1");
        count.Bind(1, playerId);
        if (count.Step() != Statement::StepResult::Row)
            return MakeUnexpected(Unavailable(db, "counting user data"));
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
    if (!result)
        return MakeUnexpected(result.Error());
    return dataVersion;
}

StorageResult<void> SqliteStorage::UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                                    const std::vector<StatisticValue>& values, int64_t nowMs) {
    return Write([&](SqliteConnection& db) -> StorageResult<void> {
        for (const auto& statistic : values) {
            auto current =
                db.Prepare("SELECT value, updated_ms, playfab_id FROM statistics WHERE player_id = ?1 AND name = ?2");
            current.BindAll(playerId, statistic.name);
            auto step = current.Step();
            if (step == Statement::StepResult::Error)
                return MakeUnexpected(Unavailable(db, "reading a statistic"));
            std::optional<RankKey> old;
            if (step == Statement::StepResult::Row)
                old = RankKey{current.Int(0), current.Int(1), current.Text(2), playerId};
            // An unchanged value keeps its old time, so re-posting a score does
            // not push the player behind others who reached it later.
            if (old && old->value == statistic.value)
                continue;
            TL_TRY(Execute(db, "writing a statistic",
                           "INSERT INTO statistics(player_id, name, value, updated_ms, playfab_id) "
                           "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(player_id, name) DO UPDATE SET "
                           "value = excluded.value, updated_ms = excluded.updated_ms",
                           playerId, statistic.name, statistic.value, nowMs, playFabId));
            // The row keeps the player id it was first written with.
            RankKey now{statistic.value, nowMs, old ? old->playFabId : std::string(playFabId), playerId};
            if (old)
                _pendingRanks.push_back({statistic.name, std::move(*old), false});
            _pendingRanks.push_back({statistic.name, std::move(now), true});
        }
        return {};
    });
}

namespace {
// A page in two reads, each a seek into the ranking index: the rest of the
// first row's value from that row on, then the values below it.
constexpr const char* PageInValueSql =
    "SELECT s.playfab_id, p.display_name, s.value, p.country_code, p.continent_code "
    "FROM statistics s JOIN players p ON p.id = s.player_id "
    "WHERE s.name = ?1 AND s.value = ?2 AND (s.updated_ms, s.playfab_id, s.player_id) >= (?3, ?4, ?5) "
    "ORDER BY s.updated_ms, s.playfab_id, s.player_id LIMIT ?6";
constexpr const char* PageBelowValueSql =
    "SELECT s.playfab_id, p.display_name, s.value, p.country_code, p.continent_code "
    "FROM statistics s JOIN players p ON p.id = s.player_id WHERE s.name = ?1 AND s.value < ?2 "
    "ORDER BY s.value DESC, s.updated_ms, s.playfab_id LIMIT ?3";
}  // namespace

StorageResult<std::vector<LeaderboardRow>> SqliteStorage::GetLeaderboard(std::string_view statistic, int64_t start,
                                                                         int count) {
    auto db = LeaseReader();
    if (!db)
        return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
    // One snapshot for the rows, begun where the order in memory matches it.
    if (!db->Exec("BEGIN"))
        return MakeUnexpected(Unavailable(*db, "reading a leaderboard"));
    struct EndRead {
        SqliteConnection& db;
        // A read that cannot end must not leave the connection in its
        // transaction, where the next BEGIN would fail.
        ~EndRead() {
            if (!db.Exec("COMMIT"))
                db.RollBack();
        }
    } endRead{*db};
    std::optional<RankKey> first;
    {
        std::shared_lock lock(_ranksMutex);
        // The transaction's first read fixes its snapshot: the last commit,
        // whose changes the order in memory holds (the writer holds the lock
        // from its commit until the order follows it).
        auto begin = db->Prepare("SELECT 1 FROM statistics LIMIT 1");
        if (begin.Step() == Statement::StepResult::Error)
            return MakeUnexpected(Unavailable(*db, "reading a leaderboard"));
        first = _ranks.At(statistic, start);
    }
    std::vector<LeaderboardRow> rows;
    if (!first)
        return rows;  // past the last row
    auto read = [&](Statement query) -> StorageResult<void> {
        for (;;) {
            auto step = query.Step();
            if (step == Statement::StepResult::Done)
                return {};
            if (step == Statement::StepResult::Error)
                return MakeUnexpected(Unavailable(*db, "reading a leaderboard"));
            LeaderboardRow row;
            row.playFabId = query.Text(0);
            row.displayName = query.Text(1);
            row.value = static_cast<int32_t>(query.Int(2));
            if (!query.IsNull(3))
                row.location = Location{query.Text(3), query.Text(4)};
            rows.push_back(std::move(row));
        }
    };
    auto inValue = db->Prepare(PageInValueSql);
    inValue.BindAll(statistic, first->value, first->updatedMs, first->playFabId, first->playerId, count);
    TL_TRY(read(std::move(inValue)));
    if (static_cast<int>(rows.size()) < count) {
        auto below = db->Prepare(PageBelowValueSql);
        below.BindAll(statistic, first->value, count - static_cast<int>(rows.size()));
        TL_TRY(read(std::move(below)));
    }
    return rows;
}

std::shared_ptr<const std::vector<LeaderboardRow>> SqliteStorage::PageFromMemory(std::string_view statistic,
                                                                                 int64_t start, int count) {
    auto rows = std::make_shared<std::vector<LeaderboardRow>>();
    std::shared_lock lock(_memoryMutex);
    auto keys = _ranks.Slice(statistic, start, count);
    rows->reserve(keys.size());
    for (const RankKey* key : keys) {
        LeaderboardRow& row = rows->emplace_back();
        row.playFabId = key->playFabId;
        row.value = static_cast<int32_t>(key->value);
        if (const Profile* profile = _profiles.Find(key->playerId)) {
            row.displayName = profile->displayName;
            row.location = profile->location;
        }
    }
    return rows;
}

std::string SqliteStorage::ExplainLeaderboardQuery() {
    auto db = LeaseReader();
    if (!db)
        return {};
    std::string plan;
    for (const char* sql : {PageInValueSql, PageBelowValueSql}) {
        auto query = db->Prepare(std::string("EXPLAIN QUERY PLAN ") + sql);
        query.BindAll("rating_classic", 1000, 0, "0000000000000000", 1, 40);
        while (query.Step() == Statement::StepResult::Row)
            plan += query.Text(3) + "\n";
    }
    return plan;
}

StorageResult<void> SqliteStorage::WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                              std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) {
    return Write([&](SqliteConnection& db) -> StorageResult<void> {
        return Execute(db, "writing an event",
                       "INSERT INTO events(event_id, player_id, name, body, client_timestamp, created_ms) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                       eventId, playerId, name, bodyJson, NullIfEmpty(timestamp), nowMs);
    });
}

StorageResult<int64_t> SqliteStorage::PurgeEvents(int64_t beforeMs) {
    int64_t removed = 0;
    auto result = Write([&](SqliteConnection& db) -> StorageResult<void> {
        // In slices, so a long backlog never holds the writer for long.
        TL_TRY(Execute(db, "deleting old events",
                       "DELETE FROM events WHERE id IN "
                       "(SELECT id FROM events WHERE created_ms < ?1 ORDER BY created_ms LIMIT 5000)",
                       beforeMs));
        removed = db.Changes();
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return removed;
}

void SqliteStorage::NoteTrouble(const std::string& what) {
    std::lock_guard lock(_troubleMutex);
    _troubleAt = std::chrono::steady_clock::now();
    _trouble = what;
}

// A write of its own, and any write that failed for the disk's sake in the
// last half minute: a full disk may still take the one small probe.
StorageResult<void> SqliteStorage::ProbeWrite(int64_t nowMs) {
    {
        std::lock_guard lock(_troubleMutex);
        if (!_trouble.empty() && std::chrono::steady_clock::now() - _troubleAt < std::chrono::seconds(30))
            return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, _trouble});
    }
    return Write([&](SqliteConnection& db) -> StorageResult<void> {
        return Execute(db, "test write",
                       "INSERT INTO health(id, checked_ms) VALUES(1, ?1) "
                       "ON CONFLICT(id) DO UPDATE SET checked_ms = excluded.checked_ms",
                       nowMs);
    });
}

StorageResult<void> SqliteStorage::Ping() {
    auto db = LeaseReader();
    if (!db)
        return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "no database connection"});
    auto query = db->Prepare("SELECT 1");
    if (query.Step() != Statement::StepResult::Row)
        return MakeUnexpected(Unavailable(*db, "ping"));
    return {};
}

}  // namespace tl::server
