#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "RankIndex.h"
#include "Sqlite.h"
#include "Storage.h"

namespace tl::server {

// The SQLite store. Reads run on a pool of connections; all writes go
// through one writer thread that commits whatever has queued up meanwhile
// in a single transaction (group commit), each write in its own savepoint
// so one failed write does not undo its neighbours. A durable store answers
// a batch only once its commit is on the disk: a second thread syncs the
// write-ahead log once for every batch committed since its last sync, then
// answers them, while the writer goes on with the next batch. The boards' order is
// kept in memory (RankIndex), counted from the statistics at the start and
// changed at each commit, with the players' names and locations: the server
// reads every page from memory alone (PageFromMemory); the database read of a
// page (GetLeaderboard) finds its first row there and reads its rows from the
// ranking index, in the same state as the order.
class SqliteStorage final : public Storage {
public:
    // maxBytes > 0 caps the database's size: past it writes fail as on a full disk.
    static StorageResult<std::unique_ptr<SqliteStorage>> Open(const std::string& path, bool durable,
                                                              int64_t maxBytes = 0);
    ~SqliteStorage() override;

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
    // The page from the database, in one snapshot begun where the order in memory matches it.
    StorageResult<std::vector<LeaderboardRow>> GetLeaderboard(std::string_view statistic, int64_t start,
                                                              int count) override;
    // The same page from memory alone: the order and what a page shows of
    // each player (name, location), as of the last commit. Never waits on a
    // commit's sync, only on the moment the writer applies it.
    std::shared_ptr<const std::vector<LeaderboardRow>> PageFromMemory(std::string_view statistic, int64_t start,
                                                                      int count) override;
    StorageResult<void> WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                   std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) override;
    StorageResult<int64_t> PurgeEvents(int64_t beforeMs) override;
    StorageResult<void> Ping() override;
    StorageResult<void> ProbeWrite(int64_t nowMs) override;

    // The plan SQLite chose for the top-N read, for the test that keeps it on the index.
    std::string ExplainLeaderboardQuery();
    static int SchemaVersion();

private:
    using WriteWork = std::function<StorageResult<void>(SqliteConnection&)>;
    struct WriteJob {
        WriteWork work;
        std::promise<StorageResult<void>> done;
    };

    // What a page shows of a player beside the score.
    struct Profile {
        std::string displayName;
        std::optional<Location> location;
    };
    struct ProfileChange {
        int64_t playerId = 0;
        std::optional<std::string> displayName;  // nothing: unchanged
        std::optional<Location> location;        // nothing: unchanged
    };
    // By player id, which SQLite hands out in order from 1: a list, so a page
    // finds its rows' players by index, with a map beside it for ids far past
    // the rest (a row made by hand).
    class Profiles {
    public:
        Profile& operator[](int64_t id) {
            if (id <= 0 || id > static_cast<int64_t>(_near.size()) + 65'536)
                return _far[id];
            if (id >= static_cast<int64_t>(_near.size()))
                _near.resize(static_cast<size_t>(id) + 1);
            return _near[static_cast<size_t>(id)];
        }
        const Profile* Find(int64_t id) const {
            if (id > 0 && id < static_cast<int64_t>(_near.size()))
                return &_near[static_cast<size_t>(id)];
            auto found = _far.find(id);
            return found == _far.end() ? nullptr : &found->second;
        }

    private:
        std::vector<Profile> _near;
        std::unordered_map<int64_t, Profile> _far;
    };

    SqliteStorage(std::string path, bool durable, std::unique_ptr<SqliteConnection> writer, RankIndex ranks,
                  Profiles profiles);
    StorageResult<void> Write(WriteWork work);
    void WriterLoop();
    // Batches committed but not yet known to be on the disk.
    struct Committed {
        std::vector<WriteJob> jobs;
        std::vector<StorageResult<void>> results;  // one per job
    };
    void AnswerLoop();
    StorageResult<void> SyncLog();

    class ReaderLease;
    ReaderLease LeaseReader();
    StorageResult<std::optional<PlayerRecord>> FindPlayer(std::string_view sql, std::string_view key);

    std::string _path;
    bool _durable;
    std::unique_ptr<SqliteConnection> _writer;
    std::mutex _writeMutex;
    std::condition_variable _writeReady;
    std::deque<WriteJob> _writeQueue;
    bool _stopping = false;
    std::thread _writerThread;

    // The syncing thread's: what waits for the next sync, and the log's file.
    std::mutex _answerMutex;
    std::condition_variable _answerReady;
    std::vector<Committed> _answerQueue;
    bool _answerStopping = false;
    std::thread _answerThread;
    std::string _logPath;
    int _logFd = -1;

    // The last time a write failed for the disk's sake, and how (for the health check).
    std::mutex _troubleMutex;
    std::chrono::steady_clock::time_point _troubleAt{};
    std::string _trouble;
    void NoteTrouble(const std::string& what);

    // The boards' order as of the last commit. The writer holds the lock
    // while it commits and changes the order, and a read begins its snapshot
    // under it, so the two always agree.
    struct RankChange {
        std::string board;
        RankKey key;
        bool enters = false;  // false: the row leaves that place
    };
    std::shared_mutex _ranksMutex;
    RankIndex _ranks;
    std::vector<RankChange> _pendingRanks;  // the writer's, for the transaction under way
    // The players' names and locations as of the last commit, for pages read
    // from memory. The writer changes them with the order under
    // _memoryMutex as well, after its commit and before any answer, so a
    // read from memory waits only for that, never for the commit's sync.
    std::shared_mutex _memoryMutex;
    Profiles _profiles;
    std::vector<ProfileChange> _pendingProfiles;  // the writer's, for the transaction under way

    std::mutex _readerMutex;
    std::condition_variable _readerFree;
    std::vector<std::unique_ptr<SqliteConnection>> _idleReaders;
    int _openReaders = 0;
};

}  // namespace tl::server
