#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/Controller.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Object.h"

namespace tl {

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string Utf8Prefix(std::string_view text, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        if ((c & 0xC0) != 0x80) {
            if (count == characters)
                return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

bool CallHandler(const std::string& handler, std::string_view arg, bool hasArg) {
    size_t dot = handler.find('.');
    if (dot == std::string::npos) {
        Log::WarningOnce("Handler without a class: " + handler);
        return false;
    }
    std::string cls = handler.substr(0, dot), op = handler.substr(dot + 1);
    Controller* target = FindController(cls);
    if (!target) {
        Log::Warning("No live " + cls + " for " + handler);
        return false;
    }
    if (!target->Call(op, arg, hasArg)) {
        Log::WarningOnce(cls + " has no handler " + op);
        return false;
    }
    return true;
}

void Text::SetKey(std::string newKey, std::string after) {
    key = std::move(newKey);
    _after = std::move(after);
    _seenVersion = -1;
    Refresh();
}

void Text::OnStart() { Refresh(); }

void Text::OnFrame() {
    if (!key.empty() && _seenVersion != Localization::Version())
        Refresh();
}

void Text::Refresh() {
    if (key.empty())
        return;
    _seenVersion = Localization::Version();
    text = Localization::Get(key);
    text += _after;
}

void Button::Click() {
    if (onClick) {
        onClick();
        return;
    }
    if (!handler.empty())
        CallHandler(handler, argument, !argument.empty());
}

void Toggle::SetIsOn(bool on, bool notify) {
    bool changed = on != isOn;
    isOn = on;
    ApplyLook();
    if (!notify || !changed)
        return;
    if (onValueChanged) {
        onValueChanged(isOn);
        return;
    }
    if (!handler.empty())
        CallHandler(handler, isOn ? "true" : "false", true);
}

void Toggle::ApplyLook() {
    Object* o = GetObject();
    if (!o)
        return;
    if (!checkPath.empty())
        if (Object* c = o->Find(checkPath))
            c->SetActive(isOn);
    if (!uncheckPath.empty())
        if (Object* c = o->Find(uncheckPath))
            c->SetActive(!isOn);
}

void TextInput::SetText(std::string value) {
    if (characterLimit > 0 && Utf8Length(value) > size_t(characterLimit))
        value = Utf8Prefix(value, size_t(characterLimit));
    text = std::move(value);
}

void TextInput::Append(std::string_view utf8) {
    // Line breaks and other control characters never enter a one-line field.
    std::string clean;
    for (char c : utf8)
        if ((unsigned char)c >= 0x20 && c != 0x7F)
            clean += c;
    SetText(text + clean);
}

void TextInput::Backspace() {
    if (text.empty())
        return;
    size_t i = text.size() - 1;
    while (i > 0 && ((unsigned char)text[i] & 0xC0) == 0x80)
        --i;
    text.erase(i);
}

void TextInput::EndEdit() {
    focused = false;
    if (onEndEdit) {
        onEndEdit(text);
        return;
    }
    if (!handler.empty())
        CallHandler(handler, text, true);
}

void TextInput::Submit() {
    EndEdit();
    if (onSubmit)
        onSubmit(text);
}

void TextInput::OnFrame() {
    Object* o = GetObject();
    if (!o)
        return;
    if (Text* label = o->Get<Text>()) {
        // The placeholder says what to type until the first letter, also
        // while the field is being edited (a field can start so).
        if (text.empty() && !placeholderKey.empty()) {
            if (label->key != placeholderKey)
                label->SetKey(placeholderKey);
        } else {
            label->key.clear();
            label->text = focused ? text + "|" : text;
        }
    }
}

float CanvasScaler::Scale(Vec2 screenPixels) const {
    float wr = screenPixels.x / referenceResolution.x, hr = screenPixels.y / referenceResolution.y;
    if (wr <= 0 || hr <= 0)
        return 1;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::pow(2.0f, std::log2(wr) * (1 - m) + std::log2(hr) * m);
}

Vec2 CanvasScaler::CanvasSize(Vec2 screenPixels) const {
    float s = Scale(screenPixels);
    return {screenPixels.x / s, screenPixels.y / s};
}

}  // namespace tl
