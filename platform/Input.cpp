#include "platform/Input.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace tl {
namespace {

struct InputState {
    Handle<Object> pressed;
    Handle<Object> focused;  // text input being edited
    std::vector<std::pair<std::weak_ptr<void>, Input::KeyHandler>> keyHandlers;
};

InputState& S() {
    static InputState s;
    return s;
}

bool TakesHits(const Object* o) {
    if (o->Get<Button>() || o->Get<Toggle>() || o->Get<TextInput>())
        return true;
    if (auto* img = o->Get<Image>())
        return img->raycastTarget;
    return false;
}

bool Contains(const Object* o, Vec2 p) {
    Vec2 local = o->worldTransform.Inverse().Apply(p);
    return o->worldRect.Contains(local);
}

// Depth-first in draw order: the last hit found is the topmost.
void Hit(Object* o, Vec2 p, Object*& best) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    if (auto* c = o->Get<Canvas>(); c && c->blocksInput)
        return;  // hit-testing is off under a blocked canvas: taps fall through
    if (TakesHits(o) && Contains(o, p))
        best = o;
    for (auto& child : o->Children())
        Hit(child.get(), p, best);
}

Object* ControlOf(Object* o) {
    for (Object* at = o; at; at = at->Parent())
        if (at->Get<Button>() || at->Get<Toggle>() || at->Get<TextInput>())
            return at;
    return nullptr;
}

}  // namespace

bool UnderBlockedCanvas(const Object* o) {
    for (const Object* at = o; at; at = at->Parent())
        if (auto* c = at->Get<Canvas>(); c && c->blocksInput)
            return true;
    return false;
}

Object* Input::HitTest(Vec2 p) {
    Object* best = nullptr;
    if (Scene* s = SceneManager::Active())
        Hit(s->Root(), p, best);
    Hit(SceneManager::PersistentRoot(), p, best);
    return best;
}

std::string Input::WhyNotTappable(Object* o) {
    if (!o)
        return "no such object";
    if (!o->ActiveInHierarchy())
        return "hidden";
    if (UnderBlockedCanvas(o))
        return "under a blocked canvas";
    if (auto* b = o->Get<Button>()) {
        if (!b->interactable)
            return "not interactable";
        return {};
    }
    if (auto* t = o->Get<Toggle>())
        return t->interactable ? std::string() : "not interactable";
    if (auto* in = o->Get<TextInput>())
        return in->interactable ? std::string() : "not interactable";
    return "not a button";
}

void Input::Activate(Object* o) {
    if (auto* b = o->Get<Button>()) {
        if (b->clickSound && Button::clickHook)
            Button::clickHook();
        b->Click();
    } else if (auto* t = o->Get<Toggle>()) {
        if (Button::clickHook)
            Button::clickHook();
        t->Flip();
    } else if (auto* in = o->Get<TextInput>()) {
        if (auto* prev = FocusedInput(); prev && prev != in)
            prev->EndEdit();
        in->focused = true;
        S().focused = o->GetHandle();
    }
}

void Input::PointerDown(Vec2 p) {
    Object* hit = HitTest(p);
    Object* control = hit ? ControlOf(hit) : nullptr;
    // A tap elsewhere ends the editing of a text input.
    if (auto* in = FocusedInput(); in && (!control || control->Get<TextInput>() != in))
        in->EndEdit();
    if (!control || !WhyNotTappable(control).empty()) {
        S().pressed = {};
        return;
    }
    S().pressed = control->GetHandle();
    if (auto* b = control->Get<Button>())
        b->pressed = true;
}

void Input::PointerUp(Vec2 p) {
    Object* pressed = S().pressed.Get();
    S().pressed = {};
    if (!pressed)
        return;
    if (auto* b = pressed->Get<Button>())
        b->pressed = false;
    // A press counts when it ends on the control it started on.
    Object* hit = HitTest(p);
    Object* control = hit ? ControlOf(hit) : nullptr;
    if (control != pressed || !WhyNotTappable(pressed).empty())
        return;
    Activate(pressed);
}

void Input::PointerCancel() {
    if (Object* pressed = S().pressed.Get())
        if (auto* b = pressed->Get<Button>())
            b->pressed = false;
    S().pressed = {};
}

TextInput* Input::FocusedInput() {
    Object* o = S().focused.Get();
    if (!o)
        return nullptr;
    auto* in = o->Get<TextInput>();
    return in && in->focused ? in : nullptr;
}

void Input::KeyDown(Key key) {
    if (auto* in = FocusedInput()) {
        if (key == Key::Backspace)
            in->Backspace();
        else if (key == Key::Enter || key == Key::Escape)
            in->EndEdit();
        return;
    }
    auto& handlers = S().keyHandlers;
    // Newest first: the screen on top answers before the ones beneath.
    std::erase_if(handlers, [](auto& h) { return h.first.expired(); });
    auto snapshot = handlers;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (!it->first.expired() && it->second(key))
            return;
}

void Input::TextTyped(const std::string& utf8) {
    if (auto* in = FocusedInput())
        in->Append(utf8);
}

void Input::AddKeyHandler(std::weak_ptr<void> owner, KeyHandler handler) {
    S().keyHandlers.emplace_back(std::move(owner), std::move(handler));
}

void Input::Reset() {
    S().pressed = {};
    S().focused = {};
    S().keyHandlers.clear();
}

}  // namespace tl
