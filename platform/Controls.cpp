#include "platform/Controls.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/Localization.h"
#include "platform/Log.h"

namespace tl {
namespace {

constexpr Controls::Action ActionTable[] = {
    {Key::Digit1, "answer1", "key_controls_answer_1"}, {Key::Digit2, "answer2", "key_controls_answer_2"},
    {Key::Digit3, "answer3", "key_controls_answer_3"}, {Key::Digit4, "answer4", "key_controls_answer_4"},
    {Key::H, "fiftyFifty", "key_game_fifty"},          {Key::E, "expert", "key_game_expert"},
    {Key::Enter, "press", "key_controls_confirm"},     {Key::Escape, "back", "key_common_back"},
};
constexpr size_t ActionCount = std::size(ActionTable);

using KeyTable = std::array<std::vector<int>, ActionCount>;

KeyTable Defaults() {
    return {{{SDLK_1, SDLK_KP_1},
             {SDLK_2, SDLK_KP_2},
             {SDLK_3, SDLK_KP_3},
             {SDLK_4, SDLK_KP_4},
             {SDLK_h},
             {SDLK_e},
             {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE},
             {SDLK_AC_BACK}}};
}

constexpr float DefaultSensitivity = 0.5f;

struct ControlsState {
    KeyTable keys = Defaults();
    std::function<void(int)> waiting;
    bool swapAB = false;
    float sensitivity = DefaultSensitivity;
};

ControlsState& S() {
    static ControlsState s;
    return s;
}

size_t IndexOf(Key action) {
    for (size_t i = 0; i < ActionCount; ++i)
        if (ActionTable[i].key == action)
            return i;
    return ActionCount;
}

// The keys that always do the same: the focus moves and Escape goes back.
Key FixedKey(int keycode, bool shift) {
    switch (keycode) {
        case SDLK_TAB: return shift ? Key::ShiftTab : Key::Tab;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_ESCAPE: return Key::Escape;
        default: return Key::None;
    }
}

// A text field's own keys while it is edited; every other key types.
Key FieldKey(int keycode, bool shift) {
    if (Key k = FixedKey(keycode, shift); k != Key::None)
        return k;
    switch (keycode) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_BACKSPACE: return Key::Backspace;
        default: return Key::Other;
    }
}

}  // namespace

std::span<const Controls::Action> Controls::Actions() { return ActionTable; }

const Controls::Action* Controls::ActionNamed(std::string_view name) {
    for (const Action& a : ActionTable)
        if (a.name == name)
            return &a;
    return nullptr;
}

bool Controls::Fixed(int keycode) { return FixedKey(keycode, false) != Key::None; }

bool Controls::Modifier(int keycode) {
    switch (keycode) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
        case SDLK_CAPSLOCK:
        case SDLK_NUMLOCKCLEAR:
        case SDLK_SCROLLLOCK: return true;
        default: return false;
    }
}

Key Controls::Map(int keycode, bool shift) {
    if (Key k = FixedKey(keycode, shift); k != Key::None)
        return k;
    for (size_t i = 0; i < ActionCount; ++i)
        if (std::ranges::count(S().keys[i], keycode))
            return ActionTable[i].key;
    // Not an action, but still a text field's when one is edited.
    return keycode == SDLK_BACKSPACE ? Key::Backspace : Key::Other;
}

std::vector<int> Controls::KeysOf(Key action) {
    size_t i = IndexOf(action);
    return i < ActionCount ? S().keys[i] : std::vector<int>{};
}

std::string Controls::KeysInWords(Key action, std::string_view orWord) {
    std::vector<int> keys = KeysOf(action);
    if (action == Key::Escape)
        keys.insert(keys.begin(), SDLK_ESCAPE);
    // The system's back key is no key of a desktop keyboard.
    std::erase(keys, SDLK_AC_BACK);
    std::string words;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0)
            words += i + 1 == keys.size() ? " " + std::string(orWord) + " " : ", ";
        words += KeyWords(keys[i]);
    }
    return words;
}

std::string Controls::Bind(Key action, int keycode) {
    size_t a = IndexOf(action);
    if (a == ActionCount)
        return "no such action";
    if (keycode == SDLK_UNKNOWN || Modifier(keycode))
        return "not a key";
    if (Fixed(keycode))
        return KeyWords(keycode) + " always " + (keycode == SDLK_ESCAPE ? "goes back" : "moves the focus");
    auto& keys = S().keys;
    std::vector<int> old = keys[a];
    // Escape stays with back whatever it is given; the system's back key too.
    if (action == Key::Escape)
        std::erase(old, SDLK_AC_BACK);
    for (size_t b = 0; b < ActionCount; ++b) {
        if (b == a || !std::ranges::count(keys[b], keycode))
            continue;
        std::erase(keys[b], keycode);
        if (keys[b].empty()) {
            keys[b] = old;
            old.clear();
        }
    }
    keys[a] = {keycode};
    if (action == Key::Escape)
        keys[a].push_back(SDLK_AC_BACK);
    return {};
}

void Controls::ResetKeys() { S().keys = Defaults(); }

bool Controls::KeysAreDefault() { return S().keys == Defaults(); }

std::string Controls::Saved() {
    if (KeysAreDefault())
        return {};
    std::string out;
    for (size_t i = 0; i < ActionCount; ++i)
        for (int k : S().keys[i])
            out += std::string(ActionTable[i].name) + "\t" + KeyName(k) + "\n";
    return out;
}

void Controls::Load(std::string_view stored) {
    KeyTable keys;
    std::array<bool, ActionCount> named{};
    std::string dropped;
    int droppedCount = 0;
    auto drop = [&](std::string_view line, std::string_view why) {
        ++droppedCount;
        if (!dropped.empty())
            dropped += "; ";
        dropped += "\"" + std::string(line) + "\" (" + std::string(why) + ")";
    };
    auto taken = [&](int k) {
        return std::ranges::any_of(keys, [k](const std::vector<int>& ks) { return std::ranges::count(ks, k) > 0; });
    };
    size_t at = 0;
    while (at < stored.size()) {
        size_t end = stored.find('\n', at);
        if (end == std::string_view::npos)
            end = stored.size();
        std::string_view line = stored.substr(at, end - at);
        at = end + 1;
        if (line.empty())
            continue;
        size_t tab = line.find('\t');
        const Action* action = tab == std::string_view::npos ? nullptr : ActionNamed(line.substr(0, tab));
        int key = action ? KeyFromName(line.substr(tab + 1)) : 0;
        if (!action)
            drop(line, "no such action");
        else if (key == SDLK_UNKNOWN || Modifier(key))
            drop(line, "no such key");
        else if (Fixed(key))
            drop(line, "a fixed key");
        else if (taken(key))
            drop(line, "the key is named twice");
        else {
            size_t i = IndexOf(action->key);
            keys[i].push_back(key);
            named[i] = true;
        }
    }
    // What the stored form leaves out keeps its defaults, those still free.
    KeyTable defaults = Defaults();
    for (size_t i = 0; i < ActionCount; ++i)
        if (!named[i])
            for (int k : defaults[i])
                if (!taken(k))
                    keys[i].push_back(k);
    S().keys = std::move(keys);
    if (droppedCount > 0)
        Log::Warning("Controls: " + std::to_string(droppedCount) + " stored key" + (droppedCount > 1 ? "s" : "") +
                     " dropped: " + dropped);
}

std::string Controls::KeyName(int keycode) {
    const char* name = SDL_GetKeyName(SDL_Keycode(keycode));
    return name ? std::string(name) : std::string();
}

int Controls::KeyFromName(std::string_view name) {
    if (name.empty())
        return SDLK_UNKNOWN;
    return int(SDL_GetKeyFromName(std::string(name).c_str()));
}

namespace {
// A word of the game's sheet, or the English one where the sheet has none.
std::string Word(std::string_view key, std::string_view english) {
    return Localization::HasKey(key) ? Localization::Get(key) : std::string(english);
}
}  // namespace

std::string Controls::KeyWords(int keycode) {
    switch (keycode) {
        case SDLK_RETURN: return "Enter";
        case SDLK_ESCAPE: return "Esc";
        case SDLK_SPACE: return Word("key_keyname_space", "Space");
        case SDLK_BACKSPACE: return Word("key_keyname_backspace", "Backspace");
        default: break;
    }
    // The keypad's keys as the game's language calls the keypad.
    std::string name = keycode == SDLK_KP_ENTER ? "Keypad Enter" : KeyName(keycode);
    constexpr std::string_view Keypad = "Keypad ";
    if (name.starts_with(Keypad))
        return Word("key_keyname_keypad", "Keypad") + " " + name.substr(Keypad.size());
    return name;
}

void Controls::KeyPressed(int keycode, bool shift, bool repeat) {
    if (S().waiting) {
        if (repeat || Modifier(keycode) || keycode == SDLK_UNKNOWN)
            return;
        auto take = std::move(S().waiting);
        S().waiting = nullptr;
        // A fixed key ends the wait unanswered; Tab and the arrows then move
        // the focus as ever, Escape does nothing more.
        const bool fixed = Fixed(keycode);
        take(fixed ? 0 : keycode);
        if (!fixed || keycode == SDLK_ESCAPE)
            return;
    }
    Key key = Input::FocusedInput() ? FieldKey(keycode, shift) : Map(keycode, shift);
    // A held arrow or Tab keeps moving (and a slider keeps stepping); every
    // other key presses once.
    bool moves = key == Key::Tab || key == Key::ShiftTab || key == Key::Up || key == Key::Down || key == Key::Left ||
                 key == Key::Right;
    if (!repeat || moves)
        Input::KeyDown(key);
}

void Controls::WaitForKey(std::function<void(int)> take) { S().waiting = std::move(take); }

void Controls::StopWaiting() { S().waiting = nullptr; }

bool Controls::Waiting() { return bool(S().waiting); }

void Controls::SwapAB(bool swapped) { S().swapAB = swapped; }

bool Controls::ABSwapped() { return S().swapAB; }

void Controls::SetStickSensitivity(float sensitivity) {
    S().sensitivity = std::isfinite(sensitivity) ? std::clamp(sensitivity, 0.0f, 1.0f) : DefaultSensitivity;
}

float Controls::StickSensitivity() { return S().sensitivity; }

// From four fifths of the way (the least sensitive) to a fifth (the most).
int Controls::StickPressMark() { return int(std::lround(32767.0 * (0.8 - 0.6 * double(S().sensitivity)))); }

int Controls::StickReleaseMark() { return StickPressMark() / 2; }

void Controls::Reset() { S() = ControlsState{}; }

}  // namespace tl
