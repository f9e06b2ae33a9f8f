#pragma once

union SDL_Event;

namespace tl {

// Game controllers as a second way through every screen: each one is opened
// as it is plugged in and closed as it goes, and its A, B, d-pad and left
// stick reach the game as Input::PadDown. Haptics opens its own handle on
// the same controller for the rumble.
class Gamepads {
public:
    // Starts SDL's game-controller support and opens what is plugged in;
    // without it (no such support) the game plays on without controllers.
    static void Open();
    static void Close();
    // Takes a controller event (plugged, unplugged, a button, the stick);
    // false for any other event.
    static bool Handle(const SDL_Event& event);
    static int Count();
};

}  // namespace tl
