#pragma once

namespace tl::Motion {

// The player's "reduce motion" setting as the engine follows it: entrances
// become a short fade, clips keep only their fades (no shakes, pops or
// colour flashes), decorative loops and effects stay still, and a gameplay
// movement steps instead of swinging where its controller says how. Game
// clocks count on whatever it says.
inline bool reduced = false;

inline void Reduce(bool on) { reduced = on; }
inline bool Reduced() { return reduced; }

}  // namespace tl::Motion
