#pragma once
#include <array>
#include <string_view>

namespace tl::Rounds {

// What each of the five rounds is: the captions around the field's size,
// whether the field counts down to half, the place of a lost match, and what
// the round decides beyond its match (a loss this far still counting for the
// task, an opponent who never slips on the first questions, the offer the
// menu shows after a tournament that ended here).
struct Round {
    std::string_view caption_1, caption_2;  // keys; a single space stays as it is
    bool countsDown;
    int placeFrom, placeTo;  // a draw in [from, to)
    std::string_view place;  // or this text
    bool raisesTask;         // a loss this far still counts for the task
    bool sharpOpponent;      // the opponent answers the first two questions right
    int offerAfter;          // the offer after a tournament that ended in this round; 0: none
};

inline constexpr std::array<Round, 5> Table = {{
    {"key_tournament", "key_players", false, 17, 30, {}, false, false, 0},
    {"key_left", " ", true, 9, 15, {}, false, false, 4},
    {"key_left", " ", true, 5, 8, {}, false, true, 4},
    {"key_left", " ", true, 3, 4, {}, true, true, 5},
    {"key_final", " ", true, 0, 0, "2", true, true, 5},
}};

// The row of round 1 to 5; nullptr for any other number.
const Round* Find(int round);
// The row of a round, the nearest row (with a warning, once) for a number
// outside 1 to 5.
const Round& Of(int round);
// The final: its win ends the tournament with the prize.
inline bool IsFinal(const Round& round) { return &round == &Table.back(); }

}  // namespace tl::Rounds
