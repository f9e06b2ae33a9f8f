#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::server {

// Where a row stands on its board: the value (highest first), then the earlier
// update, then the player id (and the row's own player number, which only
// tells apart rows that share all three).
struct RankKey {
    int64_t value = 0;
    int64_t updatedMs = 0;
    std::string playFabId;
    int64_t playerId = 0;

    bool operator==(const RankKey&) const = default;
};
bool RanksBefore(const RankKey& a, const RankKey& b);

// Every board's rows in their order, in memory: sorted blocks of a few hundred
// keys each, so finding the row at a position walks the blocks' sizes and a
// change moves a few hundred keys at most. The SQLite store keeps one, counted
// from its statistics when it opens and changed with every commit, instead of
// writing counts beside each statistic.
class RankIndex {
public:
    // The rows in any order; replaces what was there.
    void Load(std::vector<std::pair<std::string, RankKey>> rows);
    void Insert(std::string_view board, RankKey key);
    // False when the board holds no such row.
    bool Erase(std::string_view board, const RankKey& key);
    // The key of the row at position (0-based); nullopt past the last row.
    std::optional<RankKey> At(std::string_view board, int64_t position) const;
    // The keys of up to count rows from position on, in order; they stand
    // until the next change.
    std::vector<const RankKey*> Slice(std::string_view board, int64_t position, int count) const;
    int64_t Size(std::string_view board) const;

private:
    using Block = std::vector<RankKey>;
    struct Board {
        std::vector<Block> blocks;
        int64_t size = 0;
    };
    static size_t BlockFor(const Board& board, const RankKey& key);
    static void Split(Board& board, size_t at);

    std::map<std::string, Board, std::less<>> _boards;
};

}  // namespace tl::server
