#include "PageCache.h"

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

StorageResult<std::shared_ptr<const std::vector<LeaderboardRow>>> PageCache::GetLeaderboardPage(
    std::string_view statistic, int64_t start, int count) {
    std::string name(statistic);
    // The versions are taken before the page is read: a write that lands
    // meanwhile raises them, so the page kept here is not served past it.
    Versions versions = LocalVersions(name);
    TL_TRY(versions.shared, _inner->BoardVersion(statistic));
    auto key = std::make_tuple(std::move(name), start, count);
    {
        std::lock_guard lock(_mutex);
        auto found = _pages.find(key);
        if (found != _pages.end() && found->second.versions == versions)
            return found->second.rows;
    }
    TL_TRY(auto read, _inner->GetLeaderboard(statistic, start, count));
    auto rows = std::make_shared<const std::vector<LeaderboardRow>>(std::move(read));
    std::lock_guard lock(_mutex);
    if (_pages.size() >= _maxPages && !_pages.contains(key))
        _pages.clear();  // a crawl through many pages: start again with the ones read next
    _pages[std::move(key)] = Page{versions, rows};
    return rows;
}

std::shared_ptr<const std::vector<LeaderboardRow>> PageCache::PageFromMemory(std::string_view statistic, int64_t start,
                                                                             int count) {
    if (!_oneProcess)
        return nullptr;
    std::lock_guard lock(_mutex);
    auto found = _pages.find(std::make_tuple(std::string(statistic), start, count));
    if (found == _pages.end())
        return nullptr;
    auto board = _boardVersions.find(statistic);
    const Versions now{board == _boardVersions.end() ? 0 : board->second, _profilesVersion, std::nullopt};
    return found->second.versions == now ? found->second.rows : nullptr;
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
