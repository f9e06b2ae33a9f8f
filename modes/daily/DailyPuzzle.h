#pragma once
#include <span>
#include <string>
#include <vector>

namespace tl {

// The career table's size from a puzzle on: from puzzle number `from` the
// table holds its first `rows` rows. Growing the table adds a step; its rows
// join the pool at the first turn of the cycle at or after `from`, so every
// puzzle already dealt keeps its player.
struct PoolStep {
    int from = 1;
    int rows = 0;
};

// The daily puzzle's choice: one career path per local date, the same on
// every copy of the game with the same table, whatever the player did before.
// The pool (each player once, in the table's first rows) is dealt in one
// fixed order, each player's place decided by his name alone, so a grown
// pool keeps the old players' order and takes the new ones in between; the
// order runs again from its start at each turn of the cycle. Consecutive
// days never give one player, nor do any days within the pool's length.
struct DailyPuzzle {
    // 2027-01-01, the first puzzle, as days since 1970-01-01.
    static constexpr int FirstDay = 20819;

    // The puzzle's number: the days since 2027-01-01, plus one.
    static int Number(int day) { return day - FirstDay + 1; }

    // The line a player shares: the game's name, the puzzle's number, the
    // guesses spent (X when none was right) and a mark for each guess in
    // its order, red for a wrong one and green for the right one; never a
    // name, so it spoils nothing.
    //   "Touchline #73 3/6 🟥🟥🟩"
    static std::string ShareLine(int number, int guesses, bool solved, int maxGuesses);

    // The shipped career table's steps.
    static std::span<const PoolStep> Steps();

    // The position in `names` (the career table's players, in file order) of
    // the player of `day` (days since 1970-01-01), or -1 for an empty table.
    // Steps past the table's end count the rows it has.
    static int Choose(int day, const std::vector<std::string>& names, std::span<const PoolStep> steps);
    // The same with the loaded career table and its shipped steps.
    static int Choose(int day);
};

}  // namespace tl
