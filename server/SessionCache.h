#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Storage.h"

namespace tl::server {

// Sessions found in the store, by the hash of their ticket, so a known
// ticket is checked without a database read. Exact because a session, once
// made, stays what it is until it runs out (nothing ends one sooner), and
// the caller checks its expiry at every use. Bounded: each of its shards
// keeps two generations, and when the newer one fills the older is dropped,
// so the sessions in use stay and the rest go.
class SessionCache {
public:
    explicit SessionCache(size_t capacity = 200'000) : _perGeneration(std::max<size_t>(1, capacity / Shards / 2)) {}

    std::optional<SessionRecord> Find(std::string_view ticketHash) {
        Shard& shard = ShardOf(ticketHash);
        std::lock_guard lock(shard.mutex);
        if (auto found = shard.newer.find(std::string(ticketHash)); found != shard.newer.end())
            return found->second;
        auto older = shard.older.find(std::string(ticketHash));
        if (older == shard.older.end())
            return std::nullopt;
        SessionRecord session = older->second;
        Keep(shard, std::string(ticketHash), session);  // still in use: into the newer generation
        return session;
    }

    void Remember(std::string_view ticketHash, const SessionRecord& session) {
        Shard& shard = ShardOf(ticketHash);
        std::lock_guard lock(shard.mutex);
        Keep(shard, std::string(ticketHash), session);
    }

private:
    static constexpr size_t Shards = 16;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, SessionRecord> newer, older;
    };

    Shard& ShardOf(std::string_view ticketHash) { return _shards[std::hash<std::string_view>()(ticketHash) % Shards]; }

    void Keep(Shard& shard, std::string ticketHash, const SessionRecord& session) {
        if (shard.newer.size() >= _perGeneration) {
            shard.older = std::move(shard.newer);
            shard.newer.clear();
        }
        shard.newer.insert_or_assign(std::move(ticketHash), session);
    }

    size_t _perGeneration;
    std::array<Shard, Shards> _shards;
};

}  // namespace tl::server
