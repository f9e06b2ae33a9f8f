#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tl::server {

// Whether something was asked for lately, by its hash: a table of the last
// hashes asked for, one a slot, without locks or allocation. A page is kept
// from its second read on, so the pages read again and again are kept while
// a crawl through many pages, each read once, keeps none and costs nothing.
class SeenBefore {
public:
    bool Again(size_t hash) {
        const uint64_t mark = static_cast<uint64_t>(hash) | 1;  // never the empty slot's 0
        return _slots[hash % Slots].exchange(mark, std::memory_order_relaxed) == mark;
    }

private:
    static constexpr size_t Slots = 8192;
    std::array<std::atomic<uint64_t>, Slots> _slots{};
};

}  // namespace tl::server
