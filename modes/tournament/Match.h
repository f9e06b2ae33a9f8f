#pragma once
#include "core/Params.h"

namespace tl::Match {

// A tournament match, the same in every round: this many questions, one of
// each kind in TournamentQuestionManager::Kinds.
inline constexpr int Questions = 6;
// A right answer scores the seconds left on its clock plus these.
inline constexpr int RightAnswerPoints = 10;

// How fast a match runs. The ranked clock gives ten seconds a question; the
// relaxed one three times as long, with the same opponents answering three
// times as late and both sides' seconds left counted a third, so a relaxed
// match scores in the ranked range and every table of results serves both.
struct Pace {
    int seconds;  // on a question's clock
    int stretch;  // the opponent's answer times are this many times longer
    // What `secondsLeft` whole seconds on this clock are worth: exactly what
    // the ranked clock shows at the same share of its time gone (the clock
    // shows a started second whole, so a started third counts whole too).
    constexpr int ClockPoints(int secondsLeft) const {
        return secondsLeft <= 0 ? 0 : (secondsLeft + stretch - 1) / stretch;
    }
};
inline constexpr Pace Ranked{10, 1};
inline constexpr Pace Relaxed{30, 3};
static_assert(Relaxed.ClockPoints(Relaxed.seconds) == Ranked.ClockPoints(Ranked.seconds));

// The pace of the tournament being played, chosen when it began.
inline const Pace& CurrentPace() { return Params::tournamentRelaxed ? Relaxed : Ranked; }

}  // namespace tl::Match
