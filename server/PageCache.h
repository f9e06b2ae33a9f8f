#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "SeenBefore.h"
#include "Storage.h"

namespace tl::server {

// Leaderboard pages served from memory, exactly: every page is kept with the
// versions of what it shows, and a read serves it only while they stand.
// This process's own writes raise its versions after they commit and before
// they are answered, so a page read after an acknowledged write shows it.
// Where several processes share the database, the store keeps a version of
// each board that every write raises in its own transaction
// (Storage::BoardVersion); a read compares it, one lookup, instead of
// walking the ranking counts and reading the page.
class PageCache final : public Storage {
public:
    explicit PageCache(std::unique_ptr<Storage> inner, size_t maxPages = 4096);

    StorageResult<std::vector<LeaderboardRow>> GetLeaderboard(std::string_view statistic, int64_t start,
                                                              int count) override;
    StorageResult<std::shared_ptr<const std::vector<LeaderboardRow>>> GetLeaderboardPage(std::string_view statistic,
                                                                                         int64_t start,
                                                                                         int count) override;
    // A kept page whose versions stand, or else the store's own page from
    // memory (kept from then on), when this process's writes are all there
    // is to follow (no version in a shared database to compare).
    std::shared_ptr<const std::vector<LeaderboardRow>> PageFromMemory(std::string_view statistic, int64_t start,
                                                                      int count) override;
    StorageResult<void> UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                         const std::vector<StatisticValue>& values, int64_t nowMs) override;
    StorageResult<void> SetDisplayName(int64_t playerId, std::string_view displayName,
                                       std::string_view displayNameKey) override;
    StorageResult<int64_t> RecordLogin(int64_t playerId, int64_t nowMs, const std::optional<Location>& location,
                                       std::string_view ticketHash, int64_t expiresMs) override;

    // The rest as the store does it.
    StorageResult<PlayerRecord> CreatePlayer(const NewPlayer& player) override { return _inner->CreatePlayer(player); }
    StorageResult<std::optional<PlayerRecord>> FindPlayerByEmail(std::string_view email) override {
        return _inner->FindPlayerByEmail(email);
    }
    StorageResult<std::optional<PlayerRecord>> FindPlayerByPlayFabId(std::string_view playFabId) override {
        return _inner->FindPlayerByPlayFabId(playFabId);
    }
    StorageResult<std::optional<SessionRecord>> FindSession(std::string_view ticketHash) override {
        return _inner->FindSession(ticketHash);
    }
    StorageResult<int64_t> UpdateUserData(int64_t playerId, const std::vector<UserDataChange>& changes, bool isPublic,
                                          int maxKeys) override {
        return _inner->UpdateUserData(playerId, changes, isPublic, maxKeys);
    }
    StorageResult<void> WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                   std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) override {
        return _inner->WriteEvent(playerId, eventId, name, bodyJson, timestamp, nowMs);
    }
    StorageResult<int64_t> PurgeEvents(int64_t beforeMs) override { return _inner->PurgeEvents(beforeMs); }
    StorageResult<void> Ping() override { return _inner->Ping(); }
    StorageResult<void> ProbeWrite(int64_t nowMs) override { return _inner->ProbeWrite(nowMs); }
    std::shared_ptr<LimitState> SharedLimits() override { return _inner->SharedLimits(); }
    StorageResult<std::optional<int64_t>> BoardVersion(std::string_view statistic) override {
        return _inner->BoardVersion(statistic);
    }

private:
    struct Versions {
        int64_t board = 0;     // this process's writes to the statistic
        int64_t profiles = 0;  // this process's changes of names and locations
        std::optional<int64_t> shared;
        bool operator==(const Versions&) const = default;
    };
    struct Page {
        Versions versions;
        std::shared_ptr<const std::vector<LeaderboardRow>> rows;
    };
    Versions LocalVersions(const std::string& statistic);
    using Key = std::tuple<int64_t, int, std::string>;  // the numbers first: the cheaper compare
    // The page kept under key with those versions, if it is; and a page to keep.
    std::shared_ptr<const std::vector<LeaderboardRow>> Kept(const Key& key, const Versions& versions);
    void Keep(Key key, const Versions& versions, std::shared_ptr<const std::vector<LeaderboardRow>> rows);
    void RaiseBoard(std::string_view statistic);
    void RaiseProfiles();

    std::unique_ptr<Storage> _inner;
    bool _oneProcess;  // the store serves this process alone: its own versions are all there is
    size_t _maxPages;
    std::mutex _mutex;
    std::map<std::string, int64_t, std::less<>> _boardVersions;
    int64_t _profilesVersion = 0;
    // Two generations: when the newer is full the older goes, so pages read
    // again and again stay while a crawl through the board passes.
    std::map<Key, Page> _pages, _olderPages;
    // A page the store builds from memory is kept from its second read on.
    SeenBefore _read;
};

}  // namespace tl::server
