#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "base/Expected.h"

namespace tl::server {

// The ranking counts the PostgreSQL store keeps, which every process serving
// the database shares (the SQLite store, one process's, keeps its boards'
// order in memory instead: RankIndex.h), in two levels of trees of wide
// fan-out kept as rows, with only the nodes that were ever touched stored. A page finds
// its start by walking down them (index lookups) instead of counting the rows
// before it, at the same cost at any depth, ties or not.
//
// The order is the value (highest first), then the earlier update, then the
// player id. A tree counts keys of a fixed number of bits: its level l keeps
// one count per prefix of the key's top l x fanOutBits bits, so a key is
// counted once a level and a walk down reads at most 2^fanOutBits counts at
// each. The first level counts the players by value, in four levels of 256
// branches over the 32 bits of a value's key (2^31 - 1 - value, so the highest
// value comes first); a change of value writes only the levels where the old
// and the new key differ (two for a small change, none above them). The
// second level, one tree per value, counts the players of that value by
// update time (milliseconds, clamped to [0, 2^42)) in six levels of 128
// branches. Only players whose value and time are both equal are told apart
// by reading their rows, and those are few.
namespace ranks {

// A tree's shape. A node as one number: its level above the key's bits, then its prefix.
struct WideTree {
    int keyBits;
    int fanOutBits;
    int levelShift;

    constexpr int Levels() const { return keyBits / fanOutBits; }
    constexpr int64_t Node(int level, int64_t key) const {
        return (int64_t{level} << levelShift) | (key >> (keyBits - fanOutBits * level));
    }
    // The children of a node of level - 1 (whose prefix is parent): [first, first + 2^fanOutBits).
    constexpr int64_t FirstChild(int level, int64_t parent) const {
        return (int64_t{level} << levelShift) | (parent << fanOutBits);
    }
    constexpr int64_t PrefixOf(int64_t node) const { return node & ((int64_t{1} << levelShift) - 1); }
};

constexpr int64_t HighestValue = 2147483647;
constexpr WideTree ValueTree{32, 8, 32};
static_assert(ValueTree.Levels() * ValueTree.fanOutBits == ValueTree.keyBits);
// Update times up to 2^42 ms (the year 2109) keep their own keys.
constexpr WideTree TimeTree{42, 7, 44};
static_assert(TimeTree.Levels() * TimeTree.fanOutBits == TimeTree.keyBits);
constexpr int64_t TimeSpan = int64_t{1} << TimeTree.keyBits;

// The PostgreSQL store splits each node's count into shards by player, so
// that writers in several processes seldom wait for the same row.
constexpr int PostgresShards = 16;

inline int64_t ValueKeyOf(int64_t value) { return HighestValue - value; }
inline int64_t ValueOfKey(int64_t key) { return HighestValue - key; }
inline int64_t TimeKeyOf(int64_t updatedMs) { return std::clamp<int64_t>(updatedMs, 0, TimeSpan - 1); }
// The earliest update time the rows from a time walk's stop on can have (key
// 0 holds the times clamped up to it).
inline int64_t TimeFrom(int64_t timeKey) { return timeKey == 0 ? std::numeric_limits<int64_t>::min() : timeKey; }

// Where the skip-th counted player (0-based) lies in a tree: walks down the
// levels with children(level, first, end, visit), which calls visit(node,
// count) for the stored nodes in [first, end) in order until visit returns
// true. The result's node is the player's key, its skip the player's place
// among those of that key; nullopt when the counts hold no such player.
struct Start {
    int64_t node = 0;
    int64_t skip = 0;
};
template <class Error, class Children>
Expected<std::optional<Start>, Error> Descend(const WideTree& tree, int64_t skip, Children&& children) {
    Start found{0, skip};
    for (int level = 1; level <= tree.Levels(); ++level) {
        const int64_t first = tree.FirstChild(level, found.node);
        const int64_t end = first + (int64_t{1} << tree.fanOutBits);
        bool inside = false;
        auto visited = children(level, first, end, [&](int64_t node, int64_t count) {
            if (count > found.skip) {
                found.node = tree.PrefixOf(node);
                inside = true;
                return true;
            }
            found.skip -= count;
            return false;
        });
        if (!visited)
            return MakeUnexpected(visited.Error());
        if (!inside)
            return std::optional<Start>{};
    }
    return std::optional<Start>{found};
}

// The net change of one statistic's counts that a write makes, node by node,
// in the one order every writer applies them (so none wait in a circle). A
// change of value touches only the first-level nodes where its old and new
// keys differ.
struct Changes {
    std::map<int64_t, int64_t> values;                     // first level: node -> change
    std::map<std::pair<int64_t, int64_t>, int64_t> times;  // second level: (value, node) -> change

    void Add(int64_t value, int64_t updatedMs, int64_t delta) {
        for (int level = 1; level <= ValueTree.Levels(); ++level)
            values[ValueTree.Node(level, ValueKeyOf(value))] += delta;
        for (int level = 1; level <= TimeTree.Levels(); ++level)
            times[{value, TimeTree.Node(level, TimeKeyOf(updatedMs))}] += delta;
    }
    template <class Apply>
    void ForEachValueNode(Apply&& apply) const {
        for (const auto& [node, delta] : values)
            if (delta != 0)
                apply(node, delta);
    }
    template <class Apply>
    void ForEachTimeNode(Apply&& apply) const {
        for (const auto& [key, delta] : times)
            if (delta != 0)
                apply(key.first, key.second, delta);
    }
};

}  // namespace ranks

}  // namespace tl::server
