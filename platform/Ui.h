#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace tl {

// A picture loaded by resource path ("players/12", "ui/coin"); loading
// happens when it is first drawn.
struct Picture {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const Picture&) const = default;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

// An image: a picture (or a plain colour when it has none), tinted, optionally
// nine-sliced and partly filled.
class Image : public Component {
public:
    Picture picture;
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    // Horizontal: fills from the left (false: from the right). Radial: from the
    // top, clockwise (false: counter-clockwise).
    bool fillForward = true;
    bool preserveAspect = false;
    // Nine-slice borders in picture pixels (left, top, right, bottom), drawn at
    // `sliceScale` canvas pixels per picture pixel.
    float slice[4] = {0, 0, 0, 0};
    float sliceScale = 1;
    // Takes pointer hits (and so hides what is beneath from them).
    bool raycastTarget = true;

    bool Sliced() const { return slice[0] + slice[1] + slice[2] + slice[3] > 0; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Image>(*this); }
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };
enum class FontWeight { Regular, Medium, SemiBold, Bold, ExtraBold, Black };

// A text label (UTF-8). With a key it shows that key's text in the current
// language and follows language changes.
class Text : public Component {
public:
    std::string text;
    std::string key;
    float size = 48;
    FontWeight weight = FontWeight::Bold;
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = true;
    // When above 0 the size shrinks down to this to fit the rectangle.
    float minSize = 0;
    bool shadow = false;
    Color shadowColor = Color::Black(0.45f);
    float shadowOffset = 4;

    // Shows the key's text followed by `after` ("Level" + " 12"), and keeps
    // doing so when the language changes.
    void SetKey(std::string newKey, std::string after = {});
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Text>(*this); }

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    int _seenVersion = -1;
    std::string _after;
    void Refresh();
};

// A button: bound to a handler ("MenuManager.StartGame") or a function, and
// accepts presses only while interactable.
class Button : public Component {
public:
    bool interactable = true;
    std::string handler;   // "Class.Operation" of a live controller
    std::string argument;  // passed to the handler when not empty ("French")
    std::function<void()> onClick;
    bool clickSound = true;
    Color normalTint = Color::White();
    Color disabledTint{0.6f, 0.6f, 0.6f, 1.0f};
    // Drawn instead of its own image's picture while it takes no presses
    // (untinted); none: its picture greyed by `disabledTint`.
    Picture disabledPicture;

    // Runs the bound handler as a press would (no checks).
    void Click();
    // Plays the button click; set by the sound registry.
    static inline std::function<void()> clickHook;
    // Whether the pointer currently holds it down (for the pressed look).
    bool pressed = false;
    // The screen's main button, where the keyboard focus starts (layout: `main`).
    bool main = false;
    // Looks greyed out (a price the coins do not reach): a tap still reaches
    // its handler, which then does nothing, but the keyboard focus passes it by.
    bool greyed = false;

    std::unique_ptr<Component> Clone() const override {
        auto b = std::make_unique<Button>(*this);
        b->pressed = false;
        return b;
    }
};

// A toggle with an on state; `check` is shown while on, `uncheck` while off.
class Toggle : public Component {
public:
    bool isOn = false;
    bool interactable = true;
    std::string handler;  // "Class.Operation", called with "true" or "false"
    std::function<void(bool)> onValueChanged;
    std::string checkPath;    // child shown while on
    std::string uncheckPath;  // child shown while off

    void SetIsOn(bool on, bool notify = true);
    void Flip() { SetIsOn(!isOn); }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Toggle>(*this); }

protected:
    void OnStart() override { ApplyLook(); }

private:
    void ApplyLook();
};

// A one-line text input with a character limit (in characters, not bytes).
// It shows its text in the Text on its own object, or its placeholder.
class TextInput : public Component {
public:
    std::string text;
    int characterLimit = 0;  // 0: no limit
    std::string placeholderKey;
    bool interactable = true;
    std::string handler;  // "Class.Operation" called with the text when editing ends
    std::function<void(const std::string&)> onEndEdit;
    // Enter gives the text (after the end of editing): a field that acts on
    // its text only when the player says so, not when the focus moves on.
    std::function<void(const std::string&)> onSubmit;
    bool focused = false;

    void SetText(std::string value);  // applies the limit
    void Append(std::string_view utf8);
    void Backspace();
    void EndEdit();
    void Submit();  // ends the editing, then onSubmit
    std::unique_ptr<Component> Clone() const override { return std::make_unique<TextInput>(*this); }

protected:
    void OnFrame() override;
};

// The root of a set of screens; its input can be blocked as a whole.
class Canvas : public Component {
public:
    bool blocksInput = false;  // true: pointer hit-testing is off under it
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Canvas>(*this); }
};

// Scales a canvas to the screen, between matching the width (0) and the height (1).
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    // The canvas size in reference pixels for a screen of that many pixels.
    Vec2 CanvasSize(Vec2 screenPixels) const;
    float Scale(Vec2 screenPixels) const;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<CanvasScaler>(*this); }
};

// Runs a control's "Class.Operation" on the live controller of that class,
// with `arg` when `hasArg`; false (logged) when there is none or it has no
// such operation.
bool CallHandler(const std::string& handler, std::string_view arg, bool hasArg);

// UTF-8 helpers for labels and inputs.
size_t Utf8Length(std::string_view text);
std::string Utf8Prefix(std::string_view text, size_t characters);

}  // namespace tl
