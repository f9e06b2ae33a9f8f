// The daily puzzle's choice: the same player on a date wherever the game runs
// and whatever was played before, another one the next day, none again within
// the pool's length, and the players already dealt kept when the table grows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "core/TimeAway.h"
#include "data/QuestionTables.h"
#include "modes/daily/DailyPuzzle.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "tests/game/SourceFiles.h"

namespace tl {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedNames() {
    EXPECT_TRUE(ComboTable::Load(testing_files::ShippedTable("combos")).loaded);
    std::vector<std::string> names;
    for (const ComboTable::Row& row : ComboTable::GetRowList())
        names.push_back(row.name);
    return names;
}

std::vector<std::string> Names(int count, int first = 0) {
    std::vector<std::string> names;
    for (int i = first; i < first + count; ++i)
        names.push_back("Player " + std::to_string(i));
    return names;
}

int Day(const char* iso) {
    return LocalDay::CalendarDay(DateTime::FromLocalIso(std::string(iso) + "T12:00:00")->ToUnixSeconds());
}

TEST(DailyPuzzle, NumbersCountFromTheFirstOfJanuary2027) {
    EXPECT_EQ(DailyPuzzle::Number(Day("2027-01-01")), 1);
    EXPECT_EQ(DailyPuzzle::Number(Day("2027-01-02")), 2);
    EXPECT_EQ(DailyPuzzle::Number(Day("2028-01-01")), 366);
}

TEST(DailyPuzzle, TheSameDateGivesTheSamePuzzleOnTwoDataFolders) {
    std::map<std::string, int> dealt;  // the puzzle of 2027-03-14 in each folder
    const std::vector<std::string> folders = {"first", "second"};
    const fs::path root = fs::temp_directory_path() / ("tl_daily_puzzle_" + std::to_string(getpid()));
    for (size_t f = 0; f < folders.size(); ++f) {
        fs::create_directories(root / folders[f]);
        ASSERT_TRUE(Prefs::Open((root / folders[f] / "prefs.db").string()));
        // What was played before differs: another random state, other days seen.
        Random::Seed(1000 + f);
        WallClock::UseVirtual(
            DateTime::FromLocalIso(f ? "2027-03-01T08:00:00" : "2027-02-11T23:00:00")->ToUnixSeconds());
        (void)LocalDay::Today();
        WallClock::UseVirtual(DateTime::FromLocalIso("2027-03-14T09:30:00")->ToUnixSeconds());
        ShippedNames();
        dealt[folders[f]] = DailyPuzzle::Choose(LocalDay::Today());
        Prefs::DeleteAll();
        Prefs::Close();
    }
    fs::remove_all(root);
    EXPECT_GE(dealt["first"], 0);
    EXPECT_EQ(dealt["first"], dealt["second"]);
}

TEST(DailyPuzzle, ConsecutiveDatesDifferAndNoneComesAgainWithinThePool) {
    const std::vector<std::string> shipped = ShippedNames();
    const std::set<std::string> players(shipped.begin(), shipped.end());
    struct Case {
        const char* name;
        std::vector<std::string> names;
    };
    std::vector<std::string> twice = Names(40);
    twice.insert(twice.end(), {"Player 3", "Player 7"});  // a player with two rows counts once
    const std::vector<Case> cases = {{"shipped", shipped}, {"small", Names(7)}, {"two rows of a player", twice}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t pool = std::set<std::string>(c.names.begin(), c.names.end()).size();
        const int start = Day("2027-01-01") - 30;
        std::vector<std::string> dealt;
        for (int day = start; day < start + 400; ++day) {
            const int i = DailyPuzzle::Choose(day, c.names, DailyPuzzle::Steps());
            ASSERT_GE(i, 0);
            dealt.push_back(c.names[i]);
        }
        for (size_t d = 0; d + 1 < dealt.size(); ++d)
            EXPECT_NE(dealt[d], dealt[d + 1]) << "day " << d;
        const size_t window = std::min(pool, dealt.size());
        for (size_t d = 0; d + window <= dealt.size(); d += 1) {
            const std::set<std::string> seen(dealt.begin() + d, dealt.begin() + d + window);
            ASSERT_EQ(seen.size(), window) << "a player twice among the " << window << " days from " << d;
        }
    }
    // The whole shipped pool is dealt in a cycle.
    std::set<std::string> cycle;
    for (int day = Day("2027-01-01"); day < Day("2027-01-01") + int(players.size()); ++day)
        cycle.insert(shipped[DailyPuzzle::Choose(day, shipped, DailyPuzzle::Steps())]);
    EXPECT_EQ(cycle, players);
}

TEST(DailyPuzzle, AGrownTableKeepsThePuzzlesAlreadyDealt) {
    const std::vector<std::string> before = Names(50);
    std::vector<std::string> after = before;
    for (const std::string& n : Names(20, 50))
        after.push_back(n);
    const std::vector<PoolStep> was = {{1, 50}};
    // The rows come in a release before puzzle 70, in the second cycle.
    const std::vector<PoolStep> grown = {{1, 50}, {70, 70}};
    const int first = Day("2027-01-01");
    for (int day = first - 10; day < first + 100; ++day)
        EXPECT_EQ(before[DailyPuzzle::Choose(day, before, was)], after[DailyPuzzle::Choose(day, after, grown)])
            << "puzzle " << DailyPuzzle::Number(day);
    // The new players join at the third cycle (puzzle 101) and all of the
    // grown pool is dealt in it.
    std::set<std::string> third;
    for (int day = first + 100; day < first + 170; ++day)
        third.insert(after[DailyPuzzle::Choose(day, after, grown)]);
    EXPECT_EQ(third.size(), 70u);
    // A step not yet in the shipped table, or past its end, deals what is there.
    EXPECT_EQ(DailyPuzzle::Choose(first, before, grown), DailyPuzzle::Choose(first, before, was));
    EXPECT_EQ(DailyPuzzle::Choose(first, {}, grown), -1);
}

TEST(DailyPuzzle, EveryShippedCareerPathIsInAStep) {
    // A release that adds career paths adds a step for them; without one they
    // would never be dealt, and a step made larger would change dealt days.
    const std::vector<std::string> shipped = ShippedNames();
    ASSERT_FALSE(DailyPuzzle::Steps().empty());
    EXPECT_EQ(DailyPuzzle::Steps().back().rows, static_cast<int>(shipped.size()));
    for (size_t s = 1; s < DailyPuzzle::Steps().size(); ++s) {
        EXPECT_GT(DailyPuzzle::Steps()[s].from, DailyPuzzle::Steps()[s - 1].from);
        EXPECT_GT(DailyPuzzle::Steps()[s].rows, DailyPuzzle::Steps()[s - 1].rows);
    }
}

TEST(DailyPuzzle, TheShareLineHasTheNumberAndAMarkPerGuessButNoName) {
    const std::string red = "\U0001F7E5", green = "\U0001F7E9";
    struct Case {
        int number, guesses;
        bool solved;
        std::string line;
    };
    const std::vector<Case> cases = {
        {73, 1, true, "Touchline #73 1/6 " + green},
        {75, 6, true, "Touchline #75 6/6 " + red + red + red + red + red + green},
        {83, 6, false, "Touchline #83 X/6 " + red + red + red + red + red + red},
        {400, 3, true, "Touchline #400 3/6 " + red + red + green},
        {2, 0, false, "Touchline #2 X/6"},
        {9, 9, false, "Touchline #9 X/6 " + red + red + red + red + red + red},  // never more marks than guesses
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyPuzzle::ShareLine(c.number, c.guesses, c.solved, 6), c.line) << c.number;
}

}  // namespace
}  // namespace tl
