#include "PageCache.h"

#include <utility>

namespace tl::server {

PageCache::PageCache(std::unique_ptr<Storage> inner, size_t maxPages)
    : _inner(std::move(inner)), _oneProcess(!_inner->SharedLimits()), _maxPages(maxPages) {}

PageCache::Versions PageCache::LocalVersions(const std::string& statistic) {
    std::lock_guard lock(_mutex);
    auto found = _boardVersions.find(statistic);
    return Versions{found == _boardVersions.end() ? 0 : found->second, _profilesVersion, std::nullopt};
}

void PageCache::RaiseBoard(std::string_view statistic) {
    std::lock_guard lock(_mutex);
    auto found = _boardVersions.find(statistic);
    if (found == _boardVersions.end())
        found = _boardVersions.emplace(std::string(statistic), 0).first;
    ++found->second;
}

void PageCache::RaiseProfiles() {
    std::lock_guard lock(_mutex);
    ++_profilesVersion;
}

StorageResult<std::vector<LeaderboardRow>> PageCache::GetLeaderboard(std::string_view statistic, int64_t start,
                                                                     int count) {
    TL_TRY(auto page, GetLeaderboardPage(statistic, start, count));
    return *page;
}

std::shared_ptr<const std::vector<LeaderboardRow>> PageCache::Kept(const Key& key, const Versions& versions) {
    std::lock_guard lock(_mutex);
    auto found = _pages.find(key);
    if (found != _pages.end())
        return found->second.versions == versions ? found->second.rows : nullptr;
    auto older = _olderPages.find(key);
    if (older == _olderPages.end() || !(older->second.versions == versions))
        return nullptr;
    auto rows = older->second.rows;
    _pages[key] = std::move(older->second);  // read again: into the newer generation
    _olderPages.erase(older);
    return rows;
}

void PageCache::Keep(Key key, const Versions& versions, std::shared_ptr<const std::vector<LeaderboardRow>> rows) {
    std::map<Key, Page> dropped;  // freed after the lock
    std::lock_guard lock(_mutex);
    if (_pages.size() >= _maxPages / 2 && !_pages.contains(key)) {
        dropped = std::exchange(_olderPages, std::move(_pages));
        _pages.clear();
    }
    _pages[std::move(key)] = Page{versions, std::move(rows)};
}

StorageResult<std::shared_ptr<const std::vector<LeaderboardRow>>> PageCache::GetLeaderboardPage(
    std::string_view statistic, int64_t start, int count) {
    std::string name(statistic);
    // The versions are taken before the page is read: a write that lands
    // meanwhile raises them, so the page kept here is not served past it.
    Versions versions = LocalVersions(name);
    TL_TRY(versions.shared, _inner->BoardVersion(statistic));
    Key key(start, count, std::move(name));
    if (auto kept = Kept(key, versions))
        return kept;
    // A store that keeps its boards in memory builds the page there.
    std::shared_ptr<const std::vector<LeaderboardRow>> rows;
    if (!versions.shared)
        rows = _inner->PageFromMemory(statistic, start, count);
    if (!rows) {
        TL_TRY(auto read, _inner->GetLeaderboard(statistic, start, count));
        rows = std::make_shared<const std::vector<LeaderboardRow>>(std::move(read));
    }
    Keep(std::move(key), versions, rows);
    return rows;
}

std::shared_ptr<const std::vector<LeaderboardRow>> PageCache::PageFromMemory(std::string_view statistic, int64_t start,
                                                                             int count) {
    if (!_oneProcess)
        return nullptr;
    std::string name(statistic);
    const Versions versions = LocalVersions(name);
    Key key(start, count, std::move(name));
    if (auto kept = Kept(key, versions))
        return kept;
    auto rows = _inner->PageFromMemory(statistic, start, count);
    if (rows && _read.Again(std::hash<std::string>()(std::get<2>(key)) ^ std::hash<int64_t>()(start * 128 + count)))
        Keep(std::move(key), versions, rows);
    return rows;
}

// A write is counted whether or not it succeeded: a failed commit may still have landed.
StorageResult<void> PageCache::UpdateStatistics(int64_t playerId, std::string_view playFabId,
                                                const std::vector<StatisticValue>& values, int64_t nowMs) {
    auto result = _inner->UpdateStatistics(playerId, playFabId, values, nowMs);
    for (const auto& value : values)
        RaiseBoard(value.name);
    return result;
}

StorageResult<void> PageCache::SetDisplayName(int64_t playerId, std::string_view displayName,
                                              std::string_view displayNameKey) {
    auto result = _inner->SetDisplayName(playerId, displayName, displayNameKey);
    RaiseProfiles();
    return result;
}

// A login may move the player's location, which pages show.
StorageResult<int64_t> PageCache::RecordLogin(int64_t playerId, int64_t nowMs, const std::optional<Location>& location,
                                              std::string_view ticketHash, int64_t expiresMs) {
    auto result = _inner->RecordLogin(playerId, nowMs, location, ticketHash, expiresMs);
    if (location)
        RaiseProfiles();
    return result;
}

}  // namespace tl::server
