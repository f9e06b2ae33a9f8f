#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Object.h"

namespace tl {

class Button;
class Toggle;
class TextInput;

enum class Key {
    None,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    H,
    E,
    Enter,
    Escape,
    Backspace,
    Space,
    Tab,
    ShiftTab,
    Up,
    Down,
    Left,
    Right,
    Other
};

// A game controller's buttons that play the game: A presses, B goes back
// (the other way round when the player swapped them), X and Y take the
// fifty-fifty and the expert on a question, the d-pad (and the left stick)
// moves the focus.
enum class Pad { None, A, B, X, Y, Up, Down, Left, Right };

// The name a key has in scripts ("Escape", "Enter", "1", "H", "Shift+Tab"), and back.
std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);  // Key::None when unknown
std::string_view PadName(Pad button);
Pad PadFromName(std::string_view name);  // Pad::None when unknown

// What one screen does with the keys. Keys go to a single screen: the
// topmost shown one that takes keys (later in the tree draws on top, the
// surviving objects above the scene). Nothing beneath it hears them, and
// when it sits under a blocked canvas the key goes nowhere, as a tap would.
//
//   Input::TakeKeys(resultScreen, {.back = backBtn, .ok = nextBtn,
//                                  .onKey = [this](Key k) { ... }});
//
// Esc presses `back` and Enter presses `ok` as a finger would, only while
// that button shows and takes taps; every other key, and Esc or Enter
// without such a button, goes to `onKey`.
//
// The keyboard focus moves between the topmost screen's controls (buttons,
// toggles, text inputs, sliders that show and take presses; no button that
// looks greyed out, `Button::greyed`) in reading order: Tab and Shift+Tab
// step through them, the arrow keys go the nearest way in their direction,
// Enter and Space press the focused one. It starts on the screen's main
// button: `ok`, else the first control its layout marks `main`, else the
// first in reading order. A panel (`modal`) keeps it among its own
// controls; a plain screen also lends it the shown controls that belong to
// no screen (a header's settings button). Each screen keeps
// its focus while a panel covers it and gets it back when the panel closes.
// The ring shows from the first key that moves the focus until a tap.
struct ScreenKeys {
    Object* back = nullptr;
    Object* ok = nullptr;
    std::function<void(Key)> onKey;
    bool modal = false;
};

// Pointer and keyboard input over the scene trees, in canvas pixels.
class Input {
public:
    // What a tap at a point reaches: the topmost visible object that takes
    // hits, not under a canvas whose input is blocked; then its nearest
    // button, toggle or text input (itself or a parent).
    static Object* HitTest(Vec2 canvasPoint);
    // Without a window nothing is drawn, so nothing lays the screen out
    // each frame: the frame says its layout is stale, and the next hit test
    // lays out the trees on a canvas of this size first.
    static void LayoutStale(Vec2 canvasSize);

    static void PointerDown(Vec2 canvasPoint);
    static void PointerUp(Vec2 canvasPoint);
    static void PointerCancel();
    static void PointerMove(Vec2 canvasPoint);
    static void KeyDown(Key key);
    // A controller's button: A as Space, B as Esc (swapped when the player
    // chose so), X as H, Y as E, the d-pad as the arrows.
    static void PadDown(Pad button);
    static void TextTyped(const std::string& utf8);

    // The control with the keyboard focus on the topmost screen (nullptr
    // without one), and the controls it moves between, in reading order.
    static Object* Focused();
    static std::vector<Object*> FocusOrder();
    // Whether the focus ring shows (a key moved the focus since the last tap).
    static bool FocusShown();
    // Once a frame: forgets the focus of screens that went away and keeps
    // the ring on the focused control while it shows.
    static void Frame();

    // Why a control would refuse a tap now; empty when it would take it.
    static std::string WhyNotTappable(Object* o);
    // Presses it as a finger would (after WhyNotTappable said yes).
    static void Activate(Object* o);

    // Gives a screen its keys (again: replaces them); they end with the screen.
    static void TakeKeys(Object* screen, ScreenKeys keys);
    // The screen the next key would reach, or nullptr (also under a blocked canvas).
    static Object* KeyScreen();
    // Every screen that takes keys, shown or not, in the order they took them.
    static std::vector<Object*> KeyScreens();
    static TextInput* FocusedInput();
    static void Reset();
};

// True when an object, or one of its parents, carries a canvas whose input is blocked.
bool UnderBlockedCanvas(const Object* o);

}  // namespace tl
