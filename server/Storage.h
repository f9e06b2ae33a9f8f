#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RateLimiter.h"
#include "base/Expected.h"

namespace tl::server {

// What the service keeps, behind an interface so that a PostgreSQL store can
// stand beside the SQLite one. Times are milliseconds since the Unix epoch.

enum class StorageErrorKind {
    EmailTaken,
    UsernameTaken,
    DisplayNameTaken,
    PlayFabIdTaken,
    TooManyKeys,
    Unavailable,  // the database failed; the message says how
};

struct StorageError {
    StorageErrorKind kind = StorageErrorKind::Unavailable;
    std::string message;
};

template <class T>
using StorageResult = Expected<T, StorageError>;

// Each store keeps its schema's version in the database and moves it up
// at start, one step per transaction; a database from a newer server stops the start.
inline StorageError NewerSchemaError(int64_t found, int64_t known) {
    return {StorageErrorKind::Unavailable, "database schema version " + std::to_string(found) +
                                               " is newer than this server's " + std::to_string(known) +
                                               "; upgrade touchline-server"};
}

struct Location {
    std::string countryCode;    // ISO 3166-1 alpha-2, upper case
    std::string continentCode;  // two letters, e.g. EU
};

// What both stores write as NULL: an empty text, a location not known.
inline std::optional<std::string> NullIfEmpty(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}
inline std::optional<std::string> CountryOf(const std::optional<Location>& location) {
    return location ? std::optional(location->countryCode) : std::nullopt;
}
inline std::optional<std::string> ContinentOf(const std::optional<Location>& location) {
    return location ? std::optional(location->continentCode) : std::nullopt;
}

// Expired sessions are kept a week so that their owners hear "expired" rather
// than "unknown"; after that a login deletes them.
constexpr int64_t ExpiredSessionKeepMs = 7LL * 24 * 60 * 60 * 1000;

struct PlayerRecord {
    int64_t id = 0;
    std::string playFabId;
    std::string email;
    std::string username;
    std::string displayName;
    std::string passwordHash;
    int64_t createdMs = 0;
    int64_t lastLoginMs = 0;  // 0: never
    std::optional<Location> location;
};

struct NewPlayer {
    std::string playFabId;
    std::string email;
    std::string username;
    std::string displayName;
    std::string passwordHash;
    int64_t createdMs = 0;
    std::optional<Location> location;
    std::string displayNameKey;  // unique among players; see NormalizeDisplayName
};

struct SessionRecord {
    int64_t playerId = 0;
    std::string playFabId;
    int64_t expiresMs = 0;
};

struct UserDataChange {
    std::string key;
    std::optional<std::string> value;  // nullopt removes the key
};

struct StatisticValue {
    std::string name;
    int32_t value = 0;
};

struct LeaderboardRow {
    std::string playFabId;
    std::string displayName;
    int32_t value = 0;
    std::optional<Location> location;
};

class Storage {
public:
    virtual ~Storage() = default;

    virtual StorageResult<PlayerRecord> CreatePlayer(const NewPlayer& player) = 0;
    virtual StorageResult<std::optional<PlayerRecord>> FindPlayerByEmail(std::string_view email) = 0;
    virtual StorageResult<std::optional<PlayerRecord>> FindPlayerByPlayFabId(std::string_view playFabId) = 0;

    // Records a login and opens a session for it; also forgets sessions that ran out long ago.
    virtual StorageResult<int64_t> RecordLogin(int64_t playerId, int64_t nowMs, const std::optional<Location>& location,
                                               std::string_view ticketHash, int64_t expiresMs) = 0;
    virtual StorageResult<std::optional<SessionRecord>> FindSession(std::string_view ticketHash) = 0;

    virtual StorageResult<void> SetDisplayName(int64_t playerId, std::string_view displayName,
                                               std::string_view displayNameKey) = 0;
    // Applies the changes at once and returns the player's new data version.
    virtual StorageResult<int64_t> UpdateUserData(int64_t playerId, const std::vector<UserDataChange>& changes,
                                                  bool isPublic, int maxKeys) = 0;
    virtual StorageResult<void> UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                                 const std::vector<StatisticValue>& values, int64_t nowMs) = 0;
    // Highest value first; equal values by the earlier update, then by PlayFabId.
    // A page costs the same at any start: the store keeps counts by value
    // that find the start without walking the rows before it.
    virtual StorageResult<std::vector<LeaderboardRow>> GetLeaderboard(std::string_view statistic, int64_t start,
                                                                      int count) = 0;
    // The same page as a value shared and never changed: a store that keeps
    // pages hands out the same one for as long as it stands.
    virtual StorageResult<std::shared_ptr<const std::vector<LeaderboardRow>>> GetLeaderboardPage(
        std::string_view statistic, int64_t start, int count) {
        TL_TRY(auto rows, GetLeaderboard(statistic, start, count));
        return std::make_shared<const std::vector<LeaderboardRow>>(std::move(rows));
    }
    // The same page when this process's memory holds it as the store now
    // stands, found without waiting on the database; null otherwise.
    virtual std::shared_ptr<const std::vector<LeaderboardRow>> PageFromMemory(std::string_view, int64_t, int) {
        return nullptr;
    }
    virtual StorageResult<void> WriteEvent(int64_t playerId, std::string_view eventId, std::string_view name,
                                           std::string_view bodyJson, std::string_view timestamp, int64_t nowMs) = 0;

    // Deletes events written before beforeMs; returns how many went.
    virtual StorageResult<int64_t> PurgeEvents(int64_t beforeMs) = 0;

    virtual StorageResult<void> Ping() = 0;
    // A real write (one row, committed as every write is), so a full disk shows.
    virtual StorageResult<void> ProbeWrite(int64_t nowMs) = 0;
    // Limits kept where every process serving this database sees them; null
    // when the store serves one process only and the limits can stay in its memory.
    virtual std::shared_ptr<LimitState> SharedLimits() { return nullptr; }
    // A number that grows with every write that can change the statistic's
    // pages (its values, any display name or location), kept where every
    // process serving this database sees it; nothing when the store serves one
    // process only, whose own writes are all it has to follow.
    virtual StorageResult<std::optional<int64_t>> BoardVersion(std::string_view) { return std::optional<int64_t>(); }
};

}  // namespace tl::server
