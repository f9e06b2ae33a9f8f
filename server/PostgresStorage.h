#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Postgres.h"
#include "Storage.h"

namespace tl::server {

// The PostgreSQL store, for several touchline-server processes serving one
// set of players. Each operation is one transaction on a connection from a
// small pool; a write is answered only after its commit. Statistic updates,
// the write players send most, are committed together: the updates that
// arrive while one batch commits go into the next one's transaction, a few
// statements for the whole batch (see WriteUpdates). A lost connection is
// opened again on next use, and a failure is an Unavailable error, never a crash.
class PostgresStorage final : public Storage {
public:
    // url: postgresql://user@host:port/database (libpq's form; PGPASSWORD and ~/.pgpass work too).
    // maxConnections: connections this process holds at most.
    static StorageResult<std::unique_ptr<PostgresStorage>> Open(const std::string& url, bool durable,
                                                                int maxConnections = 16);
    ~PostgresStorage() override;

    StorageResult<PlayerRecord> CreatePlayer(const NewPlayer& player) override;
    StorageResult<std::optional<PlayerRecord>> FindPlayerByEmail(std::string_view email) override;
    StorageResult<std::optional<PlayerRecord>> FindPlayerByPlayFabId(std::string_view playFabId) override;
    StorageResult<int64_t> RecordLogin(int64_t playerId, int64_t nowMs, const std::optional<Location>& location,
                                       std::string_view ticketHash, int64_t expiresMs) override;
    StorageResult<std::optional<SessionRecord>> FindSession(std::string_view ticketHash) override;
    StorageResult<void> SetDisplayName(int64_t playerId, std::string_view displayName,
                                       std::string_view displayNameKey) override;
    StorageResult<int64_t> UpdateUserData(int64_t playerId, const std::vector<UserDataChange>& changes, bool isPublic,
                                          int maxKeys) override;
    StorageResult<void> UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                         const std::vector<StatisticValue>& values, int64_t nowMs) override;
    StorageResult<std::vector<LeaderboardRow>> GetLeaderboard(std::string_view statistic, int64_t start,
                                                              int count) override;
    StorageResult<void> WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                   std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) override;
    StorageResult<int64_t> PurgeEvents(int64_t beforeMs) override;
    StorageResult<void> Ping() override;
    StorageResult<void> ProbeWrite(int64_t nowMs) override;
    std::shared_ptr<LimitState> SharedLimits() override;
    StorageResult<std::optional<int64_t>> BoardVersion(std::string_view statistic) override;

    // Recounts the ranking counts from the statistics (for data loaded by hand).
    static Expected<void> RebuildRankCounts(PgConnection& db);
    static int SchemaVersion();

    class Pool;

private:
    explicit PostgresStorage(std::shared_ptr<Pool> pool);
    StorageResult<std::optional<PlayerRecord>> FindPlayer(std::string_view sql, std::string_view key);
    std::shared_ptr<Pool> _pool;
    std::shared_ptr<LimitState> _limits;

    // Statistic updates waiting for a batch, and the threads that commit them.
    struct Update {
        int64_t playerId = 0;
        std::string_view playFabId;
        const std::vector<StatisticValue>* values = nullptr;
        int64_t nowMs = 0;
        std::promise<StorageResult<void>> done;
    };
    void UpdaterLoop(int shard);
    static StorageResult<void> WriteUpdates(PgConnection& db, const std::vector<Update*>& batch, int shard);
    std::mutex _updatesMutex;
    std::condition_variable _updatesReady;
    std::deque<Update*> _updates;
    bool _stopping = false;
    std::vector<std::thread> _updaters;
};

}  // namespace tl::server
