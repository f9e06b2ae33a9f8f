#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Input.h"

namespace tl {

// The player's controls: which physical key does which of the game's key
// actions, and how a game controller plays.
//
// A key is SDL's key code, stored by SDL's name for it ("Q", "Keypad 1",
// "Return"). The actions the player can set are the answers, the two hints,
// press and back. Tab, Shift+Tab and the arrows always move the focus and
// Escape always goes back: they cannot be given to anything else, so nobody
// can lock themselves out. A key chosen for an action takes the place of its
// keys (Escape stays with back); a key another action had leaves it, and an
// action left without a key takes the chooser's old ones (a swap), so no key
// does two things and every action keeps a key.
//
// While a text field is being edited its own keys hold (Enter gives the
// text, Backspace takes a letter back, Escape, Tab and the arrows leave it)
// and every other key types.
class Controls {
public:
    struct Action {
        Key key;                 // what reaches the screens
        std::string_view name;   // stable: the stored form's
        std::string_view label;  // its name on screen (a localization key)
    };
    static std::span<const Action> Actions();
    static const Action* ActionNamed(std::string_view name);

    // What a physical key does now (Key::Other for nothing).
    static Key Map(int keycode, bool shift);
    // The keys an action has beyond the fixed ones, in order.
    static std::vector<int> KeysOf(Key action);
    // The action's keys in words: "1 or Keypad 1", "Enter, Keypad Enter or
    // Space", "Esc or Q" (the fixed Escape first for back); empty for none.
    static std::string KeysInWords(Key action, std::string_view orWord = "or");
    // Gives the action this key in place of its own. Empty when done, else
    // why not (a fixed key, no such action, not a key).
    static std::string Bind(Key action, int keycode);
    // Keys no action may take: Tab, the arrows, Escape.
    static bool Fixed(int keycode);
    // A modifier alone (Shift, Ctrl, Alt, the system keys, the locks) is no
    // key for an action: waiting for one goes on past it.
    static bool Modifier(int keycode);
    static void ResetKeys();
    static bool KeysAreDefault();

    // The stored form: a line per key, "action<TAB>key name"; empty while
    // every key is its default.
    static std::string Saved();
    // Takes a stored form. Lines naming no action, no key, a fixed key or a
    // key named already are dropped with one warning; what a stored form
    // leaves out keeps its defaults, as far as no stored line took them.
    static void Load(std::string_view stored);

    // SDL's name of a key, as stored; 0 for a name no key has.
    static std::string KeyName(int keycode);
    static int KeyFromName(std::string_view name);
    // The name shown and read: SDL's, with Enter and Esc as keyboards print
    // them, and Space, Backspace and the keypad in the game's language.
    static std::string KeyWords(int keycode);

    // A physical key pressed (from the window's events, or a script): to
    // the screens through the table, or to whoever waits for a key.
    static void KeyPressed(int keycode, bool shift, bool repeat = false);
    // The next key pressed goes to `take` instead of the screens. Modifiers
    // alone are passed over; a fixed key ends the wait unanswered (`take`
    // gets 0): Escape does nothing more, Tab and the arrows move the focus
    // as ever. Another call replaces the wait; StopWaiting ends it unanswered.
    static void WaitForKey(std::function<void(int keycode)> take);
    static void StopWaiting();
    static bool Waiting();

    // The controller: A and B swapped (B presses, A goes back), and how
    // far the stick must be pushed to move the focus (0 the farthest, 1 the
    // least; 0.5 half way).
    static void SwapAB(bool swapped);
    static bool ABSwapped();
    static void SetStickSensitivity(float sensitivity);
    static float StickSensitivity();
    // The stick's press mark and the mark under which it lets go, of 32767.
    static int StickPressMark();
    static int StickReleaseMark();

    // Everything back to the defaults (tests).
    static void Reset();
};

}  // namespace tl
