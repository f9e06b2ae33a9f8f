#include "RankIndex.h"

#include <algorithm>
#include <tuple>

namespace tl::server {

namespace {
// A block splits past MaxBlock keys and joins a neighbour below MinBlock.
constexpr size_t MaxBlock = 512;
constexpr size_t MinBlock = 64;
}  // namespace

bool RanksBefore(const RankKey& a, const RankKey& b) {
    return std::tie(b.value, a.updatedMs, a.playFabId, a.playerId) <
           std::tie(a.value, b.updatedMs, b.playFabId, b.playerId);
}

void RankIndex::Load(std::vector<std::pair<std::string, RankKey>> rows) {
    _boards.clear();
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : RanksBefore(a.second, b.second);
    });
    for (auto& [name, key] : rows) {
        Board& board = _boards[name];
        // Blocks half full, so the first changes seldom split one.
        if (board.blocks.empty() || board.blocks.back().size() >= MaxBlock / 2)
            board.blocks.emplace_back().reserve(MaxBlock + 1);
        board.blocks.back().push_back(std::move(key));
        ++board.size;
    }
}

// The first block whose last key does not come before key (the last block when all do).
size_t RankIndex::BlockFor(const Board& board, const RankKey& key) {
    auto found = std::partition_point(board.blocks.begin(), board.blocks.end(),
                                      [&](const Block& block) { return RanksBefore(block.back(), key); });
    if (found == board.blocks.end())
        --found;
    return static_cast<size_t>(found - board.blocks.begin());
}

void RankIndex::Split(Board& board, size_t at) {
    Block& full = board.blocks[at];
    Block rest(std::make_move_iterator(full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2)),
               std::make_move_iterator(full.end()));
    full.resize(full.size() / 2);
    rest.reserve(MaxBlock + 1);
    board.blocks.insert(board.blocks.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(rest));
}

void RankIndex::Insert(std::string_view name, RankKey key) {
    auto it = _boards.find(name);
    if (it == _boards.end())
        it = _boards.emplace(std::string(name), Board{}).first;
    Board& board = it->second;
    ++board.size;
    if (board.blocks.empty()) {
        board.blocks.emplace_back().reserve(MaxBlock + 1);
        board.blocks.back().push_back(std::move(key));
        return;
    }
    const size_t at = BlockFor(board, key);
    Block& block = board.blocks[at];
    block.insert(std::lower_bound(block.begin(), block.end(), key, RanksBefore), std::move(key));
    if (block.size() > MaxBlock)
        Split(board, at);
}

bool RankIndex::Erase(std::string_view name, const RankKey& key) {
    auto it = _boards.find(name);
    if (it == _boards.end() || it->second.blocks.empty())
        return false;
    Board& board = it->second;
    const size_t at = BlockFor(board, key);
    Block& block = board.blocks[at];
    auto found = std::lower_bound(block.begin(), block.end(), key, RanksBefore);
    if (found == block.end() || !(*found == key))
        return false;
    block.erase(found);
    --board.size;
    if (block.size() >= MinBlock || board.blocks.size() == 1) {
        if (block.empty())
            board.blocks.clear();
        return true;
    }
    // Too small: joins the block after it (or before it, the last one), and
    // splits again if that makes one too large.
    const size_t into = at + 1 < board.blocks.size() ? at : at - 1;
    Block& first = board.blocks[into];
    Block& second = board.blocks[into + 1];
    first.insert(first.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
    board.blocks.erase(board.blocks.begin() + static_cast<std::ptrdiff_t>(into) + 1);
    if (board.blocks[into].size() > MaxBlock)
        Split(board, into);
    return true;
}

std::optional<RankKey> RankIndex::At(std::string_view name, int64_t position) const {
    auto it = _boards.find(name);
    if (it == _boards.end() || position < 0 || position >= it->second.size)
        return std::nullopt;
    for (const Block& block : it->second.blocks) {
        if (position < static_cast<int64_t>(block.size()))
            return block[static_cast<size_t>(position)];
        position -= static_cast<int64_t>(block.size());
    }
    return std::nullopt;
}

std::vector<const RankKey*> RankIndex::Slice(std::string_view name, int64_t position, int count) const {
    std::vector<const RankKey*> keys;
    auto it = _boards.find(name);
    if (it == _boards.end() || position < 0 || count <= 0)
        return keys;
    keys.reserve(static_cast<size_t>(std::min<int64_t>(count, std::max<int64_t>(0, it->second.size - position))));
    for (const Block& block : it->second.blocks) {
        if (position >= static_cast<int64_t>(block.size())) {
            position -= static_cast<int64_t>(block.size());
            continue;
        }
        for (size_t i = static_cast<size_t>(position); i < block.size() && static_cast<int>(keys.size()) < count; ++i)
            keys.push_back(&block[i]);
        position = 0;
        if (static_cast<int>(keys.size()) == count)
            break;
    }
    return keys;
}

int64_t RankIndex::Size(std::string_view name) const {
    auto it = _boards.find(name);
    return it == _boards.end() ? 0 : it->second.size;
}

}  // namespace tl::server
