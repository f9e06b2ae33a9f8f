#pragma once

namespace tl {

// The player's lives: the gate in front of every question that costs them.
// Wrong answers take them one by one; they come back only through Grant (any
// reward of lives) and the refill at the end of the lives countdown, and
// either of those ends the countdown. Every change is stored at once.
struct Lives {
    // Lives above 0: a question that costs lives may start.
    static bool CanPlay();
    // The one way lives are added (each a payment, read aloud as paid). When
    // it brings them above 0 a running countdown ends (its stored pair deleted).
    static void Grant(int count);
    // One life off, never below 0. The last one starts the countdown, whose
    // pair is stored at that moment.
    static void Lose();
    // The gated door: the lives countdown screen instead of a question.
    static void OpenCountdown();

    // The end of the countdown, or a paid one: the lives become at least
    // the refill count, never fewer than the player holds ("Lives refilled"
    // read aloud when they rose).
    static void Refill();
};

}  // namespace tl
