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

enum class Key { None, Digit1, Digit2, Digit3, Digit4, H, E, Enter, Escape, Backspace, Other };

// Pointer and keyboard input over the scene trees, in canvas pixels.
class Input {
public:
    // What a tap at a point reaches: the topmost visible object that takes
    // hits, not under a canvas whose input is blocked; then its nearest
    // button, toggle or text input (itself or a parent).
    static Object* HitTest(Vec2 canvasPoint);

    static void PointerDown(Vec2 canvasPoint);
    static void PointerUp(Vec2 canvasPoint);
    static void PointerCancel();
    static void KeyDown(Key key);
    static void TextTyped(const std::string& utf8);

    // Why a control would refuse a tap now; empty when it would take it.
    static std::string WhyNotTappable(Object* o);
    // Presses it as a finger would (after WhyNotTappable said yes).
    static void Activate(Object* o);

    // Keyboard shortcuts: the game's screens add theirs (answer keys, Esc).
    using KeyHandler = std::function<bool(Key)>;
    static void AddKeyHandler(std::weak_ptr<void> owner, KeyHandler handler);
    static TextInput* FocusedInput();
    static void Reset();
};

// True when an object, or one of its parents, carries a canvas whose input is blocked.
bool UnderBlockedCanvas(const Object* o);

}  // namespace tl
