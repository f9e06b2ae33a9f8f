#include "platform/Narration.h"

#include <utility>
#include <vector>

#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Object.h"
#include "platform/Slider.h"
#include "platform/Ui.h"

namespace tl {
namespace {

struct Waiting {
    Handle<Object> anchor;
    std::string text;
};

struct NarrationState {
    bool enabled = false;
    std::string frame;               // this frame's text so far
    std::vector<std::string> after;  // said after it
    std::vector<Waiting> whenShown;  // in the order handed over
    Handle<Object> keyScreen;        // the last screen that took the keys
    Handle<Object> changed;          // the control whose value moved this frame
};

NarrationState& S() {
    static NarrationState s;
    return s;
}

// Pieces run on as sentences: a label's own full stop or mark is kept.
void Append(std::string& to, std::string_view piece) {
    if (piece.empty())
        return;
    if (!to.empty()) {
        const char last = to.back();
        if (last != '.' && last != '!' && last != '?' && last != ':')
            to += '.';
        to += ' ';
    }
    to += piece;
}

const Text* FirstText(const Object* o) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return nullptr;
    if (auto* t = o->Get<Text>(); t && !t->text.empty())
        return t;
    for (auto& child : o->Children())
        if (const Text* t = FirstText(child.get()))
            return t;
    return nullptr;
}

// Every shown text of a control in reading order, run on as sentences: a
// button's name and the line under it ("Relaxed. 30 seconds a question").
void ShownTexts(const Object* o, std::string& to) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    if (auto* t = o->Get<Text>(); t && !t->text.empty())
        Append(to, t->text);
    for (auto& child : o->Children())
        ShownTexts(child.get(), to);
}

const Object* FindShown(const Object* o, std::string_view name) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return nullptr;
    if (o->name == name)
        return o;
    for (auto& child : o->Children())
        if (const Object* found = FindShown(child.get(), name))
            return found;
    return nullptr;
}

constexpr std::pair<std::string_view, std::string_view> IconNames[] = {
    {"ui/icon_close", "key_common_close"},
    {"ui/icon_back", "key_common_back"},
    {"ui/icon_pause", "key_pause_title"},
    {"ui/icon_settings", "key_menu_settings"},
};

const Image* FirstIcon(const Object* o) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return nullptr;
    if (auto* img = o->Get<Image>(); img && img->picture.path.starts_with("ui/icon_"))
        return img;
    for (auto& child : o->Children())
        if (const Image* img = FirstIcon(child.get()))
            return img;
    return nullptr;
}

// A slider's value as it is read: "70%".
std::string ValueText(const Slider& slider) { return std::to_string(int(slider.value * 100 + 0.5f)) + "%"; }

std::string_view CurrentLanguage() { return Narration::LanguageCode(Localization::Current()); }

}  // namespace

void Narration::SetEnabled(bool on) {
    auto& s = S();
    if (on == s.enabled) {
        // Turned on again after the service was missing: it is looked for anew.
        if (on)
            Speech::Get().Start();
        return;
    }
    s.enabled = on;
    s.frame.clear();
    s.after.clear();
    s.whenShown.clear();
    s.changed = {};
    if (on) {
        // The screen that shows now is not announced as if it had just opened.
        s.keyScreen = {};
        if (Object* screen = Input::KeyScreen())
            s.keyScreen = screen->GetHandle();
        Speech::Get().Start();
    } else {
        Speech::Get().Stop();
    }
}

bool Narration::Enabled() { return S().enabled; }

SpeechState Narration::State() { return S().enabled ? Speech::Get().State() : SpeechState::Off; }

void Narration::Say(std::string_view text) {
    if (S().enabled)
        Append(S().frame, text);
}

void Narration::SayAfter(std::string_view text) {
    if (S().enabled && !text.empty())
        S().after.emplace_back(text);
}

void Narration::SayWhenShown(Object* anchor, std::string text) {
    auto& s = S();
    if (!s.enabled || !anchor)
        return;
    std::erase_if(s.whenShown, [anchor](const Waiting& w) { return w.anchor.Get() == anchor; });
    s.whenShown.push_back({anchor->GetHandle(), std::move(text)});
}

void Narration::Focused(const Object* control) {
    if (S().enabled)
        Say(LabelOf(control));
}

void Narration::ValueChanged(Object* control) {
    // A frame's later move replaces an earlier one: only the latest value is read.
    if (S().enabled && control)
        S().changed = control->GetHandle();
}

void Narration::Stop() {
    auto& s = S();
    s.frame.clear();
    s.after.clear();
    s.changed = {};
    Speech::Get().Stop();
}

void Narration::EndFrame() {
    auto& s = S();
    if (!s.enabled)
        return;
    std::string text;
    // A screen that has just taken the keys opened (or came back on top):
    // its title first. Keys lost to a blocked canvas and given back again
    // are the same screen.
    if (Object* screen = Input::KeyScreen(); screen && screen != s.keyScreen.Get()) {
        s.keyScreen = screen->GetHandle();
        Append(text, TitleOf(screen));
    }
    std::vector<Waiting> still;
    for (Waiting& w : s.whenShown) {
        Object* anchor = w.anchor.Get();
        if (!anchor || anchor->IsDestroyed())
            continue;
        if (anchor->ActiveInHierarchy())
            Append(text, w.text);
        else
            still.push_back(std::move(w));
    }
    s.whenShown = std::move(still);
    Append(text, s.frame);
    s.frame.clear();
    if (Object* changed = s.changed.Get(); changed && !changed->IsDestroyed())
        if (auto* slider = changed->Get<Slider>())
            Append(text, ValueText(*slider));
    s.changed = {};
    ISpeech& speech = Speech::Get();
    const std::string_view language = CurrentLanguage();
    if (!text.empty())
        speech.Speak(text, language, SpeechQueue::Interrupt);
    for (const std::string& later : s.after)
        speech.Speak(later, language, SpeechQueue::After);
    s.after.clear();
}

std::string Narration::LabelOf(const Object* control) {
    if (!control)
        return {};
    std::string label;
    // A text field: what was typed, else what its placeholder asks for (its
    // shown text carries the editing mark).
    if (auto* field = control->Get<TextInput>())
        label = !field->text.empty()            ? field->text
                : field->placeholderKey.empty() ? std::string()
                                                : Localization::Get(field->placeholderKey);
    else
        ShownTexts(control, label);
    // A switch has no text of its own: the label beside it in its row names
    // it. Nothing further up: a panel's title is not its close button's name.
    if (const Object* row = control->Parent(); label.empty() && row)
        for (auto& sibling : row->Children())
            if (auto* t = sibling->Get<Text>(); t && sibling->ActiveSelf() && !t->text.empty()) {
                label = t->text;
                break;
            }
    // A button drawn as an icon alone (close, back, pause, settings) is read
    // by what its icon stands for.
    if (label.empty())
        if (const Image* icon = FirstIcon(control))
            for (auto [picture, key] : IconNames)
                if (icon->picture.path == picture)
                    label = Localization::Get(key);
    if (auto* toggle = control->Get<Toggle>())
        Append(label, Localization::Get(toggle->isOn ? "key_settings_on" : "key_settings_off"));
    if (auto* slider = control->Get<Slider>())
        Append(label, ValueText(*slider));
    return label;
}

std::string Narration::TitleOf(const Object* screen) {
    const Object* title = screen ? FindShown(screen, "Title") : nullptr;
    const Text* text = title ? FirstText(title) : nullptr;
    return text ? text->text : std::string();
}

std::string_view Narration::LanguageCode(std::string_view language) {
    static constexpr std::pair<std::string_view, std::string_view> Codes[] = {
        {"English", "en"}, {"German", "de"},     {"Russian", "ru"}, {"French", "fr"},
        {"Spanish", "es"}, {"Portuguese", "pt"}, {"Italian", "it"},
    };
    for (auto [name, code] : Codes)
        if (name == language)
            return code;
    return "en";
}

void Narration::Reset() {
    auto& s = S();
    s = NarrationState{};
}

}  // namespace tl
