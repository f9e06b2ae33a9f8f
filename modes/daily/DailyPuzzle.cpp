#include "modes/daily/DailyPuzzle.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "data/QuestionTables.h"

namespace tl {
namespace {

// Each step of the shipped career table. A release that adds rows adds a
// step whose `from` is a puzzle not yet dealt (the first puzzle after the
// release), never an earlier one.
constexpr PoolStep ShippedSteps[] = {{1, 163}};

// A player's place in the fixed order: FNV-1a over his name, then mixed
// (splitmix64's finaliser) so that names alike land apart.
uint64_t Place(std::string_view name) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}

// The table's rows in by puzzle `number`: the largest step begun by then
// (the first step counts from the start), never more than the table has.
int RowsBy(int number, std::span<const PoolStep> steps, int tableRows) {
    int rows = steps.empty() ? tableRows : steps.front().rows;
    for (const PoolStep& s : steps)
        if (s.from <= number)
            rows = std::max(rows, s.rows);
    return std::clamp(rows, 0, tableRows);
}

// The pool of the first `rows` rows: each player once (his first row), in
// the fixed order; positions in `names`.
std::vector<int> Pool(const std::vector<std::string>& names, int rows) {
    std::vector<int> pool;
    std::set<std::string_view> seen;
    for (int i = 0; i < rows; ++i)
        if (seen.insert(names[i]).second)
            pool.push_back(i);
    std::stable_sort(pool.begin(), pool.end(), [&](int a, int b) { return Place(names[a]) < Place(names[b]); });
    return pool;
}

}  // namespace

std::span<const PoolStep> DailyPuzzle::Steps() { return ShippedSteps; }

int DailyPuzzle::Choose(int day, const std::vector<std::string>& names, std::span<const PoolStep> steps) {
    const int tableRows = static_cast<int>(names.size());
    std::map<int, std::vector<int>> pools;  // by rows, as the cycles meet them
    const auto pool = [&](int number) -> const std::vector<int>& {
        const int rows = RowsBy(number, steps, tableRows);
        auto it = pools.find(rows);
        if (it == pools.end())
            it = pools.emplace(rows, Pool(names, rows)).first;
        return it->second;
    };
    // Puzzles counted from 0; the days before the first run the first
    // cycle's order backwards.
    const long long n = static_cast<long long>(day) - FirstDay;
    const std::vector<int>& first = pool(1);
    if (first.empty())
        return -1;
    const long long firstLength = static_cast<long long>(first.size());
    if (n < 0)
        return first[static_cast<size_t>(((n % firstLength) + firstLength) % firstLength)];
    long long start = 0;
    for (;;) {
        const std::vector<int>& cycle = pool(static_cast<int>(start + 1));
        const long long length = static_cast<long long>(cycle.size());
        if (n < start + length)
            return cycle[static_cast<size_t>(n - start)];
        start += length;
    }
}

int DailyPuzzle::Choose(int day) {
    std::vector<std::string> names;
    for (const ComboTable::Row& row : ComboTable::GetRowList())
        names.push_back(row.name);
    return Choose(day, names, Steps());
}

std::string DailyPuzzle::ShareLine(int number, int guesses, bool solved, int maxGuesses) {
    guesses = std::clamp(guesses, 0, maxGuesses);
    std::string line = "Touchline #" + std::to_string(number) + " ";
    line += (solved && guesses > 0 ? std::to_string(guesses) : std::string("X")) + "/" + std::to_string(maxGuesses);
    if (guesses > 0)
        line += " ";
    for (int g = 0; g < guesses; ++g)
        line += solved && g == guesses - 1 ? "\U0001F7E9" : "\U0001F7E5";  // green, red square
    return line;
}

}  // namespace tl
