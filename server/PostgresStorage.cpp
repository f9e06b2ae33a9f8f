#include "PostgresStorage.h"

#include <map>
#include <random>
#include <set>

#include "PostgresPool.h"
#include "RankTree.h"

namespace tl::server {

namespace {

// A unique index a new or renamed player ran into, as the SQLite store reports it.
std::optional<StorageError> TakenError(const PgResult& result) {
    if (result.SqlState() != "23505")
        return std::nullopt;
    const std::string constraint = result.Constraint();
    if (constraint == "players_email")
        return StorageError{StorageErrorKind::EmailTaken, "e-mail address in use"};
    if (constraint == "players_username")
        return StorageError{StorageErrorKind::UsernameTaken, "user name in use"};
    if (constraint == "players_display_name" || constraint == "players_display_name_key")
        return StorageError{StorageErrorKind::DisplayNameTaken, "display name in use"};
    if (constraint == "players_playfab_id")
        return StorageError{StorageErrorKind::PlayFabIdTaken, "player id in use"};
    return std::nullopt;
}

std::string ArrayText(const std::vector<int64_t>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text + "}";
}

// An array of texts as PostgreSQL reads one: each element quoted, its quotes and backslashes escaped.
std::string ArrayText(const std::vector<std::string>& values) {
    std::string text = "{";
    for (size_t i = 0; i < values.size(); ++i) {
        text += i ? ",\"" : "\"";
        for (char c : values[i]) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    return text + "}";
}

constexpr const char* PlayerColumns =
    "id, playfab_id, coalesce(email, ''), coalesce(username, ''), coalesce(display_name, ''), password_hash, "
    "created_ms, last_login_ms, country_code, continent_code";

PlayerRecord ReadPlayer(const PgResult& row) {
    PlayerRecord player;
    player.id = row.Int(0, 0);
    player.playFabId = row.Text(0, 1);
    player.email = row.Text(0, 2);
    player.username = row.Text(0, 3);
    player.displayName = row.Text(0, 4);
    player.passwordHash = row.Text(0, 5);
    player.createdMs = row.Int(0, 6);
    player.lastLoginMs = row.Int(0, 7);
    if (!row.IsNull(0, 8))
        player.location = Location{row.Text(0, 8), row.Text(0, 9)};
    return player;
}

// Raises a board's version (name '' for the names and locations every board shows), in the write's transaction.
StorageResult<void> RaiseBoardVersion(PgConnection& db, std::string_view name, int64_t playerId) {
    TL_TRY(Query(db, "raising a board's version",
                 "INSERT INTO board_versions AS b(name, shard, version) VALUES($1, $2, 1) "
                 "ON CONFLICT(name, shard) DO UPDATE SET version = b.version + 1",
                 name, playerId % ranks::PostgresShards));
    return {};
}

}  // namespace

StorageResult<std::unique_ptr<PostgresStorage>> PostgresStorage::Open(const std::string& url, bool durable,
                                                                      int maxConnections) {
    auto first = PgConnection::Open(url, durable);
    if (!first)
        return MakeUnexpected(Unavailable("connecting to " + MaskedDatabaseUrl(url), first.Error().message));
    TL_TRY(MigratePostgres(**first));
    auto pool = std::make_shared<Pool>(url, durable, maxConnections);
    pool->Adopt(std::move(*first));
    return std::unique_ptr<PostgresStorage>(new PostgresStorage(std::move(pool)));
}

// Four batches in flight: others are built and written while one waits for its commit.
constexpr int Updaters = 4;
constexpr size_t MaxUpdatesPerBatch = 256;

PostgresStorage::PostgresStorage(std::shared_ptr<Pool> pool)
    : _pool(std::move(pool)), _limits(MakePostgresLimits(_pool)) {
    // Each updater writes its batches' counts into a shard of its own, the
    // processes' updaters spread over the shards at random, so that batches
    // seldom wait for one another's count rows (a count is the sum of its shards).
    const int first = static_cast<int>(std::random_device{}() % ranks::PostgresShards);
    for (int i = 0; i < Updaters; ++i)
        _updaters.emplace_back([this, shard = (first + i) % ranks::PostgresShards] { UpdaterLoop(shard); });
}

PostgresStorage::~PostgresStorage() {
    {
        std::lock_guard lock(_updatesMutex);
        _stopping = true;
    }
    _updatesReady.notify_all();
    for (auto& updater : _updaters)
        updater.join();
}

std::shared_ptr<LimitState> PostgresStorage::SharedLimits() { return _limits; }

StorageResult<PlayerRecord> PostgresStorage::CreatePlayer(const NewPlayer& player) {
    PlayerRecord created;
    auto result = _pool->Run(Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> {
        // The same order of checks as the SQLite store, so both name the same clash first.
        struct Check {
            bool wanted;
            const char* sql;
            std::string_view key;
            StorageErrorKind kind;
            const char* message;
        };
        const Check checks[] = {
            {!player.email.empty(), "SELECT 1 FROM players WHERE lower(email) = lower($1)", player.email,
             StorageErrorKind::EmailTaken, "e-mail address in use"},
            {!player.username.empty(), "SELECT 1 FROM players WHERE lower(username) = lower($1)", player.username,
             StorageErrorKind::UsernameTaken, "user name in use"},
            {!player.displayName.empty(), "SELECT 1 FROM players WHERE lower(display_name) = lower($1)",
             player.displayName, StorageErrorKind::DisplayNameTaken, "display name in use"},
            {!player.displayName.empty(), "SELECT 1 FROM players WHERE display_name_key = $1", player.displayNameKey,
             StorageErrorKind::DisplayNameTaken, "display name in use"},
            {true, "SELECT 1 FROM players WHERE playfab_id = $1", player.playFabId, StorageErrorKind::PlayFabIdTaken,
             "player id in use"},
        };
        for (const auto& check : checks) {
            if (!check.wanted)
                continue;
            TL_TRY(auto found, Query(db, "checking a new player", check.sql, check.key));
            if (found.Rows() > 0)
                return MakeUnexpected(StorageError{check.kind, check.message});
        }
        auto insert = db.Run(
            "INSERT INTO players(playfab_id, email, username, display_name, password_hash, created_ms, "
            "last_login_ms, country_code, continent_code, display_name_key) "
            "VALUES($1, $2, $3, $4, $5, $6, 0, $7, $8, $9) RETURNING id",
            player.playFabId, NullIfEmpty(player.email), NullIfEmpty(player.username), NullIfEmpty(player.displayName),
            player.passwordHash, player.createdMs, CountryOf(player.location), ContinentOf(player.location),
            NullIfEmpty(player.displayName.empty() ? "" : player.displayNameKey));
        if (!insert.Ok()) {
            // Another process took the name between the check and the insert.
            if (auto taken = TakenError(insert))
                return MakeUnexpected(*taken);
            return MakeUnexpected(Unavailable("adding a player", insert));
        }
        created.id = insert.Int(0, 0);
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

StorageResult<std::optional<PlayerRecord>> PostgresStorage::FindPlayer(std::string_view sql, std::string_view key) {
    std::optional<PlayerRecord> found;
    auto result = _pool->Run(Pool::Kind::Read, [&](PgConnection& db) -> StorageResult<void> {
        TL_TRY(auto query, Query(db, "finding a player", sql, key));
        if (query.Rows() > 0)
            found = ReadPlayer(query);
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return found;
}

StorageResult<std::optional<PlayerRecord>> PostgresStorage::FindPlayerByEmail(std::string_view email) {
    static const std::string sql =
        std::string("SELECT ") + PlayerColumns + " FROM players WHERE lower(email) = lower($1)";
    return FindPlayer(sql, email);
}

StorageResult<std::optional<PlayerRecord>> PostgresStorage::FindPlayerByPlayFabId(std::string_view playFabId) {
    static const std::string sql = std::string("SELECT ") + PlayerColumns + " FROM players WHERE playfab_id = $1";
    return FindPlayer(sql, playFabId);
}

StorageResult<int64_t> PostgresStorage::RecordLogin(int64_t playerId, int64_t nowMs,
                                                    const std::optional<Location>& location,
                                                    std::string_view ticketHash, int64_t expiresMs) {
    int64_t previousLoginMs = 0;
    auto result = _pool->Run(Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> {
        TL_TRY(auto previous,
               Query(db, "recording a login", "SELECT last_login_ms FROM players WHERE id = $1 FOR UPDATE", playerId));
        if (previous.Rows() > 0)
            previousLoginMs = previous.Int(0, 0);
        TL_TRY(Query(db, "recording a login",
                     "UPDATE players SET last_login_ms = $2, country_code = coalesce($3, country_code), "
                     "continent_code = coalesce($4, continent_code) WHERE id = $1",
                     playerId, nowMs, CountryOf(location), ContinentOf(location)));
        TL_TRY(Query(db, "opening a session",
                     "INSERT INTO sessions(ticket_hash, player_id, created_ms, expires_ms) VALUES($1, $2, $3, $4)",
                     ticketHash, playerId, nowMs, expiresMs));
        TL_TRY(Query(db, "forgetting old sessions", "DELETE FROM sessions WHERE expires_ms < $1",
                     nowMs - ExpiredSessionKeepMs));
        if (location)
            TL_TRY(RaiseBoardVersion(db, "", playerId));
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return previousLoginMs;
}

StorageResult<std::optional<SessionRecord>> PostgresStorage::FindSession(std::string_view ticketHash) {
    std::optional<SessionRecord> found;
    auto result = _pool->Run(Pool::Kind::Read, [&](PgConnection& db) -> StorageResult<void> {
        TL_TRY(
            auto query,
            Query(db, "finding a session",
                  "SELECT s.player_id, p.playfab_id, s.expires_ms FROM sessions s JOIN players p ON p.id = s.player_id "
                  "WHERE s.ticket_hash = $1",
                  ticketHash));
        if (query.Rows() > 0)
            found = SessionRecord{query.Int(0, 0), query.Text(0, 1), query.Int(0, 2)};
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return found;
}

StorageResult<void> PostgresStorage::SetDisplayName(int64_t playerId, std::string_view displayName,
                                                    std::string_view displayNameKey) {
    return _pool->Run(Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> {
        TL_TRY(
            auto taken,
            Query(db, "checking a display name",
                  "SELECT 1 FROM players WHERE (lower(display_name) = lower($1) OR display_name_key = $3) AND id <> $2",
                  displayName, playerId, displayNameKey));
        if (taken.Rows() > 0)
            return MakeUnexpected(StorageError{StorageErrorKind::DisplayNameTaken, "display name in use"});
        auto update = db.Run("UPDATE players SET display_name = $2, display_name_key = $3 WHERE id = $1", playerId,
                             NullIfEmpty(displayName), NullIfEmpty(displayNameKey));
        if (!update.Ok()) {
            if (auto clash = TakenError(update))
                return MakeUnexpected(*clash);
            return MakeUnexpected(Unavailable("setting a display name", update));
        }
        return RaiseBoardVersion(db, "", playerId);
    });
}

StorageResult<std::optional<int64_t>> PostgresStorage::BoardVersion(std::string_view statistic) {
    std::optional<int64_t> version;
    auto result = _pool->Run(Pool::Kind::Read, [&](PgConnection& db) -> StorageResult<void> {
        TL_TRY(auto query,
               Query(db, "reading a board's version",
                     "SELECT coalesce(sum(version), 0) FROM board_versions WHERE name IN ($1, '')", statistic));
        version = query.Int(0, 0);
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return version;
}

StorageResult<int64_t> PostgresStorage::UpdateUserData(int64_t playerId, const std::vector<UserDataChange>& changes,
                                                       bool isPublic, int maxKeys) {
    int64_t dataVersion = 0;
    auto result = _pool->Run(Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> {
        // The player's row first: one player's writes from several processes take turns.
        auto version =
            db.Run("UPDATE players SET data_version = data_version + 1 WHERE id = $1 RETURNING data_version", playerId);
        if (!version.Ok() || version.Rows() != 1)
            return MakeUnexpected(Unavailable("raising the data version", version));
        dataVersion = version.Int(0, 0);
        for (const auto& change : changes) {
            if (change.value) {
                TL_TRY(Query(
                    db, "writing user data",
                    "INSERT INTO user_data(player_id, key, value, is_public, updated_ms) VALUES($1, $2, $3, $4, 0) "
                    "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, is_public = excluded.is_public",
                    playerId, change.key, *change.value, isPublic ? "true" : "false"));
            } else {
                TL_TRY(Query(db, "removing user data", "DELETE FROM user_data WHERE player_id = $1 AND key = $2",
                             playerId, change.key));
            }
        }
        TL_TRY(auto count,
               Query(db, "counting user data", "SELECT count(*) FROM user_data WHERE player_id = $1", playerId));
        if (count.Int(0, 0) > maxKeys)
            return MakeUnexpected(StorageError{StorageErrorKind::TooManyKeys, "too many user data keys"});
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return dataVersion;
}

StorageResult<void> PostgresStorage::UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                                      const std::vector<StatisticValue>& values, int64_t nowMs) {
    if (values.empty())
        return {};
    Update update;
    update.playerId = playerId;
    update.playFabId = playFabId;
    update.values = &values;
    update.nowMs = nowMs;
    auto done = update.done.get_future();
    {
        std::lock_guard lock(_updatesMutex);
        if (_stopping)
            return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, "store is closing"});
        _updates.push_back(&update);
    }
    _updatesReady.notify_one();
    return done.get();
}

namespace {

struct StatisticRow {
    int64_t value = 0;
    int64_t updatedMs = 0;
    std::string playFabId;
    bool operator==(const StatisticRow&) const = default;
};
using StatisticKey = std::pair<int64_t, std::string>;  // player, statistic

// The rows a batch leaves, the changes of their counts and the boards they
// change: everything but the count shard goes in one statement.
constexpr const char* WriteUpdatesSql = R"sql(
    WITH written AS (
        INSERT INTO statistics AS s(player_id, name, value, updated_ms, playfab_id)
        SELECT * FROM unnest($1::bigint[], $2::text[], $3::integer[], $4::bigint[], $5::text[]) AS u
        ORDER BY 1, 2
        ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms
        RETURNING 1),
    valued AS (
        INSERT INTO rank_counts AS r(name, node, shard, count)
        SELECT d.name, d.node, $6::integer, d.delta FROM unnest($7::text[], $8::bigint[], $9::bigint[]) AS d(name, node, delta)
        ORDER BY d.name, d.node
        ON CONFLICT(name, node, shard) DO UPDATE SET count = r.count + excluded.count
        RETURNING 1),
    timed AS (
        INSERT INTO rank_times AS r(name, value, node, shard, count)
        SELECT d.name, d.value, d.node, $6::integer, d.delta
        FROM unnest($10::text[], $11::integer[], $12::bigint[], $13::bigint[]) AS d(name, value, node, delta)
        ORDER BY d.name, d.value, d.node
        ON CONFLICT(name, value, node, shard) DO UPDATE SET count = r.count + excluded.count
        RETURNING 1),
    versioned AS (
        INSERT INTO board_versions AS b(name, shard, version)
        SELECT n, $6::integer, 1 FROM unnest($14::text[]) AS n ORDER BY n
        ON CONFLICT(name, shard) DO UPDATE SET version = b.version + 1
        RETURNING 1)
    SELECT (SELECT count(*) FROM written), (SELECT count(*) FROM valued), (SELECT count(*) FROM timed),
           (SELECT count(*) FROM versioned))sql";

}  // namespace

void PostgresStorage::UpdaterLoop(int shard) {
    for (;;) {
        std::vector<Update*> batch;
        {
            std::unique_lock lock(_updatesMutex);
            _updatesReady.wait(lock, [this] { return _stopping || !_updates.empty(); });
            if (_updates.empty())
                return;  // stopping, and nothing left to write
            while (!_updates.empty() && batch.size() < MaxUpdatesPerBatch) {
                batch.push_back(_updates.front());
                _updates.pop_front();
            }
        }
        // The whole batch commits or none of it does (a deadlock with another
        // process's batch, or a connection lost before the commit, runs it again).
        auto written = _pool->Run(
            Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> { return WriteUpdates(db, batch, shard); });
        for (Update* update : batch)
            update->done.set_value(written);
    }
}

// A batch of statistic updates in the transaction the pool began: the
// players locked in one order (one player's updates from several processes
// take turns), their rows read after the locks, every update applied in turn
// in memory (an unchanged value keeps its old time), then the rows, the net
// change of the counts and the boards' versions written in one statement.
StorageResult<void> PostgresStorage::WriteUpdates(PgConnection& db, const std::vector<Update*>& batch, int shard) {
    std::set<int64_t> playerSet;
    std::set<std::string> nameSet;
    for (const Update* update : batch) {
        playerSet.insert(update->playerId);
        for (const auto& statistic : *update->values)
            nameSet.insert(statistic.name);
    }
    const std::vector<int64_t> players(playerSet.begin(), playerSet.end());
    const std::vector<std::string> names(nameSet.begin(), nameSet.end());
    TL_TRY(Query(db, "writing a statistic", "SELECT 1 FROM players WHERE id = ANY($1::bigint[]) ORDER BY id FOR UPDATE",
                 ArrayText(players)));
    TL_TRY(auto stored, Query(db, "reading a statistic",
                              "SELECT player_id, name, value, updated_ms, playfab_id FROM statistics "
                              "WHERE player_id = ANY($1::bigint[]) AND name = ANY($2::text[])",
                              ArrayText(players), ArrayText(names)));
    std::map<StatisticKey, StatisticRow> before;
    for (int i = 0; i < stored.Rows(); ++i)
        before[{stored.Int(i, 0), stored.Text(i, 1)}] = {stored.Int(i, 2), stored.Int(i, 3), stored.Text(i, 4)};
    std::map<StatisticKey, StatisticRow> after = before;
    for (const Update* update : batch) {
        for (const auto& statistic : *update->values) {
            StatisticKey key{update->playerId, statistic.name};
            auto found = after.find(key);
            if (found != after.end() && found->second.value == statistic.value)
                continue;
            // The row keeps the player id it was first written with.
            std::string playFabId = found != after.end() ? found->second.playFabId : std::string(update->playFabId);
            after[key] = {statistic.value, update->nowMs, std::move(playFabId)};
        }
    }
    std::vector<int64_t> rowPlayers, rowValues, rowTimes;
    std::vector<std::string> rowNames, rowIds;
    std::map<std::string, ranks::Changes> changes;
    for (const auto& [key, row] : after) {
        auto old = before.find(key);
        if (old != before.end() && old->second == row)
            continue;
        rowPlayers.push_back(key.first);
        rowNames.push_back(key.second);
        rowValues.push_back(row.value);
        rowTimes.push_back(row.updatedMs);
        rowIds.push_back(row.playFabId);
        if (old != before.end())
            changes[key.second].Add(old->second.value, old->second.updatedMs, -1);
        changes[key.second].Add(row.value, row.updatedMs, +1);
    }
    if (rowPlayers.empty())
        return {};
    std::vector<std::string> valueNames, timeNames, boards;
    std::vector<int64_t> valueNodes, valueDeltas, timeValues, timeNodes, timeDeltas;
    for (const auto& entry : changes) {
        const std::string& name = entry.first;
        const ranks::Changes& change = entry.second;
        boards.push_back(name);
        change.ForEachValueNode([&](int64_t node, int64_t delta) {
            valueNames.push_back(name);
            valueNodes.push_back(node);
            valueDeltas.push_back(delta);
        });
        change.ForEachTimeNode([&](int64_t value, int64_t node, int64_t delta) {
            timeNames.push_back(name);
            timeValues.push_back(value);
            timeNodes.push_back(node);
            timeDeltas.push_back(delta);
        });
    }
    TL_TRY(Query(db, "writing statistics", WriteUpdatesSql, ArrayText(rowPlayers), ArrayText(rowNames),
                 ArrayText(rowValues), ArrayText(rowTimes), ArrayText(rowIds), shard, ArrayText(valueNames),
                 ArrayText(valueNodes), ArrayText(valueDeltas), ArrayText(timeNames), ArrayText(timeValues),
                 ArrayText(timeNodes), ArrayText(timeDeltas), ArrayText(boards)));
    return {};
}
namespace {
// In one statement, so the counts and the rows come from one snapshot: walk
// down the four levels of the value counts to the value of the start-th row
// (what is left of the start is its place among the rows of that value), inside a run of that value
// down the six levels of its time counts to the row's update time (counts that
// hold no such row fall back to skipping from the run's first row), then read the page from
// there as two seeks into the ranking index (see RankTree.h).
constexpr const char* LeaderboardSql = R"sql(
    WITH RECURSIVE walk(level, prefix, skip) AS (
        SELECT 0, 0::bigint, $2::bigint
        UNION ALL
        SELECT w.level + 1, c.node & 4294967295, c.skip
        FROM walk w CROSS JOIN LATERAL (
            SELECT g.node, w.skip - (g.cum - g.cnt) AS skip FROM (
                SELECT node, cnt, (sum(cnt) OVER (ORDER BY node))::bigint AS cum FROM (
                    SELECT node, sum(count)::bigint AS cnt FROM rank_counts
                    WHERE name = $1
                      AND node >= ((w.level + 1)::bigint << 32) | (w.prefix << 8)
                      AND node < ((w.level + 1)::bigint << 32) | ((w.prefix + 1) << 8)
                    GROUP BY node) n) g
            WHERE g.cum > w.skip ORDER BY g.node LIMIT 1) c
        WHERE w.level < 4),
    start AS (SELECT 2147483647 - prefix AS value, skip FROM walk WHERE level = 4),
    timewalk(level, prefix, skip) AS (
        SELECT 0, 0::bigint, start.skip FROM start WHERE start.skip > 0
        UNION ALL
        SELECT t.level + 1, c.node & 17592186044415, c.skip
        FROM timewalk t CROSS JOIN start CROSS JOIN LATERAL (
            SELECT g.node, t.skip - (g.cum - g.cnt) AS skip FROM (
                SELECT node, cnt, (sum(cnt) OVER (ORDER BY node))::bigint AS cum FROM (
                    SELECT node, sum(count)::bigint AS cnt FROM rank_times
                    WHERE name = $1 AND value = start.value
                      AND node >= ((t.level + 1)::bigint << 44) | (t.prefix << 7)
                      AND node < ((t.level + 1)::bigint << 44) | ((t.prefix + 1) << 7)
                    GROUP BY node) n) g
            WHERE g.cum > t.skip ORDER BY g.node LIMIT 1) c
        WHERE t.level < 6),
    found AS (SELECT prefix, skip FROM timewalk WHERE level = 6),
    first AS (
        SELECT start.value,
               coalesce((SELECT CASE WHEN prefix = 0 THEN -9223372036854775808 ELSE prefix END FROM found),
                        -9223372036854775808) AS from_ms,
               coalesce((SELECT skip FROM found), start.skip) AS skip
        FROM start)
    SELECT s.playfab_id, p.display_name, s.value, p.country_code, p.continent_code
    FROM first CROSS JOIN LATERAL (
        (SELECT player_id, playfab_id, value, updated_ms FROM statistics
         WHERE name = $1 AND value = first.value AND updated_ms >= first.from_ms
         ORDER BY updated_ms, playfab_id LIMIT $3 OFFSET first.skip)
        UNION ALL
        (SELECT player_id, playfab_id, value, updated_ms FROM statistics
         WHERE name = $1 AND value < first.value
         ORDER BY value DESC, updated_ms, playfab_id LIMIT $3)) s
    JOIN players p ON p.id = s.player_id
    ORDER BY s.value DESC, s.updated_ms, s.playfab_id
    LIMIT $3)sql";
}  // namespace

StorageResult<std::vector<LeaderboardRow>> PostgresStorage::GetLeaderboard(std::string_view statistic, int64_t start,
                                                                           int count) {
    std::vector<LeaderboardRow> rows;
    auto result = _pool->Run(Pool::Kind::Read, [&](PgConnection& db) -> StorageResult<void> {
        rows.clear();
        TL_TRY(auto query, Query(db, "reading a leaderboard", LeaderboardSql, statistic, start, count));
        for (int i = 0; i < query.Rows(); ++i) {
            LeaderboardRow row;
            row.playFabId = query.Text(i, 0);
            row.displayName = query.Text(i, 1);
            row.value = static_cast<int32_t>(query.Int(i, 2));
            if (!query.IsNull(i, 3))
                row.location = Location{query.Text(i, 3), query.Text(i, 4)};
            rows.push_back(std::move(row));
        }
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return rows;
}

StorageResult<void> PostgresStorage::WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                                std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) {
    return _pool->Run(Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> {
        TL_TRY(Query(db, "writing an event",
                     "INSERT INTO events(event_id, player_id, name, body, client_timestamp, created_ms) "
                     "VALUES($1, $2, $3, $4, $5, $6)",
                     eventId, playerId, name, bodyJson, NullIfEmpty(timestamp), nowMs));
        return {};
    });
}

StorageResult<int64_t> PostgresStorage::PurgeEvents(int64_t beforeMs) {
    int64_t removed = 0;
    auto result = _pool->Run(Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> {
        // In slices, so a long backlog never holds a connection for long.
        TL_TRY(
            auto purge,
            Query(
                db, "deleting old events",
                "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE created_ms < $1 ORDER BY created_ms LIMIT "
                "5000)",
                beforeMs));
        removed = purge.Changed();
        return {};
    });
    if (!result)
        return MakeUnexpected(result.Error());
    return removed;
}

StorageResult<void> PostgresStorage::Ping() {
    return _pool->Run(Pool::Kind::Read, [](PgConnection& db) -> StorageResult<void> {
        auto query = db.Exec("SELECT 1");
        if (!query.Ok())
            return MakeUnexpected(Unavailable("ping", query));
        return {};
    });
}

StorageResult<void> PostgresStorage::ProbeWrite(int64_t nowMs) {
    if (auto trouble = _pool->RecentTrouble())
        return MakeUnexpected(StorageError{StorageErrorKind::Unavailable, *trouble});
    return _pool->Run(Pool::Kind::Write, [&](PgConnection& db) -> StorageResult<void> {
        TL_TRY(Query(db, "test write",
                     "INSERT INTO health(id, checked_ms) VALUES(1, $1) ON CONFLICT(id) DO UPDATE SET checked_ms = "
                     "excluded.checked_ms",
                     nowMs));
        return {};
    });
}

}  // namespace tl::server
