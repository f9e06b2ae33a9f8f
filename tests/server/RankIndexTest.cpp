// The boards' order in memory against a plain sorted list, through enough
// changes to split and join its blocks many times.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "server/RankIndex.h"

namespace tl::server::test {
namespace {

std::vector<RankKey> Sorted(std::vector<RankKey> keys) {
    std::sort(keys.begin(), keys.end(), RanksBefore);
    return keys;
}

void ExpectSameOrder(const RankIndex& index, const std::vector<RankKey>& want, const char* when) {
    ASSERT_EQ(index.Size("b"), static_cast<int64_t>(want.size())) << when;
    for (size_t i = 0; i < want.size(); ++i) {
        auto at = index.At("b", static_cast<int64_t>(i));
        ASSERT_TRUE(at) << when << ", position " << i;
        ASSERT_EQ(*at, want[i]) << when << ", position " << i;
    }
    EXPECT_FALSE(index.At("b", static_cast<int64_t>(want.size()))) << when;
    EXPECT_FALSE(index.At("b", -1)) << when;
}

TEST(RankIndex, OrdersByValueThenEarlierUpdateThenId) {
    RankIndex index;
    index.Insert("b", {5, 20, "B", 2});
    index.Insert("b", {5, 10, "C", 3});
    index.Insert("b", {7, 30, "D", 4});
    index.Insert("b", {5, 20, "A", 1});
    index.Insert("other", {100, 0, "E", 5});
    std::vector<std::string> ids;
    for (int64_t i = 0; i < index.Size("b"); ++i)
        ids.push_back(index.At("b", i)->playFabId);
    EXPECT_EQ(ids, (std::vector<std::string>{"D", "C", "A", "B"}));
    EXPECT_EQ(index.Size("other"), 1);
    EXPECT_EQ(index.Size("none"), 0);
    EXPECT_FALSE(index.At("none", 0));
    EXPECT_FALSE(index.Erase("b", {5, 21, "B", 2})) << "not that row";
    EXPECT_FALSE(index.Erase("none", {5, 20, "B", 2}));
    EXPECT_TRUE(index.Erase("b", {5, 20, "B", 2}));
    EXPECT_EQ(index.Size("b"), 3);
}

// Values from a small set (long ties) and from a wide one, rows coming and
// going at random; every few hundred changes the whole order is compared.
TEST(RankIndex, FollowsEveryChangeAcrossItsBlocks) {
    for (int spread : {3, 1000000}) {
        std::mt19937 random(11);
        std::vector<RankKey> want;
        for (int i = 0; i < 3000; ++i)
            want.push_back({static_cast<int64_t>(random() % spread), static_cast<int64_t>(random() % 50),
                            std::to_string(random() % 100000), i});
        RankIndex index;
        std::vector<std::pair<std::string, RankKey>> rows;
        for (const auto& key : want)
            rows.emplace_back("b", key);
        index.Load(std::move(rows));
        want = Sorted(want);
        ASSERT_NO_FATAL_FAILURE(ExpectSameOrder(index, want, "loaded"));
        int64_t next = 3000;
        for (int change = 1; change <= 12000; ++change) {
            // More leaving than coming in the second half, so blocks shrink and join.
            const bool enter = want.empty() || random() % 100 < (change < 6000 ? 60u : 35u);
            if (enter) {
                RankKey key{static_cast<int64_t>(random() % spread) - spread / 2, static_cast<int64_t>(random() % 50),
                            std::to_string(random() % 100000), next++};
                index.Insert("b", key);
                want.insert(std::lower_bound(want.begin(), want.end(), key, RanksBefore), key);
            } else {
                const size_t at = random() % want.size();
                ASSERT_TRUE(index.Erase("b", want[at])) << "change " << change;
                want.erase(want.begin() + static_cast<std::ptrdiff_t>(at));
            }
            if (change % 500 == 0) {
                ASSERT_NO_FATAL_FAILURE(ExpectSameOrder(index, want, "after changes"));
            }
        }
        while (!want.empty()) {
            ASSERT_TRUE(index.Erase("b", want.back()));
            want.pop_back();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameOrder(index, want, "emptied"));
        index.Insert("b", {1, 1, "again", 1});
        EXPECT_EQ(index.Size("b"), 1);
    }
}

}  // namespace
}  // namespace tl::server::test
