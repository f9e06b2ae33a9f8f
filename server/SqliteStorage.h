#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Sqlite.h"
#include "Storage.h"

namespace tl::server {

// The SQLite store. Reads run on a pool of connections; all writes go
// through one writer thread that commits whatever has queued up meanwhile
// in a single transaction (group commit), each write in its own savepoint
// so one failed write does not undo its neighbours.
class SqliteStorage final : public Storage {
public:
    static StorageResult<std::unique_ptr<SqliteStorage>> Open(const std::string& path, bool durable);
    ~SqliteStorage() override;

    StorageResult<PlayerRecord> CreatePlayer(const NewPlayer& player) override;
    StorageResult<std::optional<PlayerRecord>> FindPlayerByEmail(std::string_view email) override;
    StorageResult<std::optional<PlayerRecord>> FindPlayerByPlayFabId(std::string_view playFabId) override;
    StorageResult<int64_t> RecordLogin(int64_t playerId, int64_t nowMs, const std::optional<Location>& location,
                                       std::string_view ticketHash, int64_t expiresMs) override;
    StorageResult<std::optional<SessionRecord>> FindSession(std::string_view ticketHash) override;
    StorageResult<void> SetDisplayName(int64_t playerId, std::string_view displayName) override;
    StorageResult<int64_t> UpdateUserData(int64_t playerId, const std::vector<UserDataChange>& changes, bool isPublic,
                                          int maxKeys) override;
    StorageResult<void> UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                         const std::vector<StatisticValue>& values, int64_t nowMs) override;
    StorageResult<std::vector<LeaderboardRow>> GetLeaderboard(std::string_view statistic, int64_t start,
                                                              int count) override;
    StorageResult<void> WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                   std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) override;
    StorageResult<void> Ping() override;

    // The plan SQLite chose for the top-N read, for the test that keeps it on the index.
    std::string ExplainLeaderboardQuery();
    static int SchemaVersion();

private:
    using WriteWork = std::function<StorageResult<void>(SqliteConnection&)>;
    struct WriteJob {
        WriteWork work;
        std::promise<StorageResult<void>> done;
    };

    SqliteStorage(std::string path, bool durable, std::unique_ptr<SqliteConnection> writer);
    StorageResult<void> Write(WriteWork work);
    void WriterLoop();

    class ReaderLease;
    ReaderLease LeaseReader();
    StorageResult<std::optional<PlayerRecord>> FindPlayer(const char* sql, std::string_view key);

    std::string _path;
    bool _durable;
    std::unique_ptr<SqliteConnection> _writer;
    std::mutex _writeMutex;
    std::condition_variable _writeReady;
    std::deque<WriteJob> _writeQueue;
    bool _stopping = false;
    std::thread _writerThread;

    std::mutex _readerMutex;
    std::condition_variable _readerFree;
    std::vector<std::unique_ptr<SqliteConnection>> _idleReaders;
    int _openReaders = 0;
};

} // namespace tl::server
