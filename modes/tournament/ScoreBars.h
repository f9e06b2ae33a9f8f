#pragma once
#include "platform/Sequence.h"
#include "platform/Ui.h"

namespace tl {

// One side's two score bars in a match, shared by the player and the
// opponent: the light bar runs up to the score first, the main bar follows
// half a second later. A full bar is 120 points, the most six questions can
// give. The bars only grow, and no fill sequence is ever stopped.
namespace ScoreBars {

constexpr float FullScore = 120;

inline float Target(float score) { return score / FullScore; }

// Grows `bar` by a hundredth every hundredth of a second (a frame at least)
// until it reaches `target`.
Sequence Fill(Image* bar, float target);
// The light bar, half a second's pause, then the main bar.
Sequence FillBoth(Image* light, Image* main, float target);

}  // namespace ScoreBars
}  // namespace tl
