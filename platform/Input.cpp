#include "platform/Input.h"

#include <algorithm>
#include <cctype>

#include "platform/Controls.h"
#include "platform/Draw.h"
#include "platform/Log.h"
#include "platform/Narration.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Ui.h"

namespace tl {
namespace {

struct InputState {
    Handle<Object> pressed;
    Handle<Object> focused;                  // text input being edited
    std::vector<Handle<Object>> keyScreens;  // for their roots: scenes outside the manager's too
    bool layoutStale = false;
    Vec2 layoutCanvas{0, 0};
    bool ringShown = false;  // a key moved the focus since the last tap
    Handle<Object> ring;
};

// Sits on a screen that takes keys, so the keys end with it.
class KeyTarget : public Component {
public:
    Handle<Object> back, ok;
    std::function<void(Key)> onKey;
    bool modal = false;
    // The control with the focus while this screen shows; `chosen` once the
    // player moved it there (until then it follows the main button).
    Handle<Object> focus;
    bool chosen = false;
};

constexpr std::pair<Key, std::string_view> KeyNames[] = {
    {Key::Digit1, "1"},    {Key::Digit2, "2"},      {Key::Digit3, "3"},
    {Key::Digit4, "4"},    {Key::H, "H"},           {Key::E, "E"},
    {Key::Enter, "Enter"}, {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"},
    {Key::Space, "Space"}, {Key::Tab, "Tab"},       {Key::ShiftTab, "Shift+Tab"},
    {Key::Up, "Up"},       {Key::Down, "Down"},     {Key::Left, "Left"},
    {Key::Right, "Right"},
};

constexpr std::pair<Pad, std::string_view> PadNames[] = {
    {Pad::A, "A"},   {Pad::B, "B"},       {Pad::X, "X"},       {Pad::Y, "Y"},
    {Pad::Up, "Up"}, {Pad::Down, "Down"}, {Pad::Left, "Left"}, {Pad::Right, "Right"},
};

template <class E, size_t N>
E FromName(const std::pair<E, std::string_view> (&names)[N], std::string_view name, E none) {
    for (auto& [e, n] : names)
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(),
                                                  [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return e;
    return none;
}

InputState& S() {
    static InputState s;
    return s;
}

bool IsControl(const Object* o) {
    return o->Get<Button>() || o->Get<Toggle>() || o->Get<TextInput>() || o->Get<Slider>();
}

bool TakesHits(const Object* o) {
    if (IsControl(o))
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

// The last shown key screen in draw order is the topmost.
void FindKeyScreen(Object* o, Object*& best) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    if (o->Get<KeyTarget>())
        best = o;
    for (auto& child : o->Children())
        FindKeyScreen(child.get(), best);
}

// Presses a button bound to a key, as a finger would; false when it could not be tapped.
bool PressKeyButton(const Handle<Object>& button) {
    Object* o = button.Get();
    if (!o || !Input::WhyNotTappable(o).empty())
        return false;
    Input::Activate(o);
    return true;
}

Object* ControlOf(Object* o) {
    for (Object* at = o; at; at = at->Parent())
        if (IsControl(at))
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

void Input::LayoutStale(Vec2 canvasSize) {
    S().layoutStale = true;
    S().layoutCanvas = canvasSize;
}

namespace {

void LayOutIfStale() {
    if (!S().layoutStale)
        return;
    S().layoutStale = false;
    const Rect canvas{0, 0, S().layoutCanvas.x, S().layoutCanvas.y};
    if (Scene* s = SceneManager::Active())
        ComputeLayout(s->Root(), canvas);
    ComputeLayout(SceneManager::PersistentRoot(), canvas);
}

// The trees in drawing order: any scene of its own (built by hand) beneath
// the active scene, the surviving objects on top. Stand-ins belong to no
// scene and never take keys.
std::vector<Object*> KeyRoots() {
    Object* active = SceneManager::Active() ? SceneManager::Active()->Root() : nullptr;
    Object* persistent = SceneManager::PersistentRoot();
    std::vector<Object*> roots;
    auto& screens = S().keyScreens;
    std::erase_if(screens, [](const Handle<Object>& h) { return !h.Get(); });
    for (auto& h : screens)
        if (Object* root = h.Get()->Root();
            root->GetScene() && root != active && root != persistent && !std::ranges::count(roots, root))
            roots.push_back(root);
    if (active)
        roots.push_back(active);
    if (persistent)
        roots.push_back(persistent);
    return roots;
}

// --- The keyboard focus ---

// A control the focus may rest on: it shows, takes presses now, does not
// look greyed out and does something when pressed.
bool Focusable(Object* o) {
    if (!IsControl(o) || !Input::WhyNotTappable(o).empty())
        return false;
    if (auto* b = o->Get<Button>())
        return !b->greyed && (b->onClick || !b->handler.empty());
    return true;
}

bool IsAncestorOf(const Object* a, const Object* o) {
    for (const Object* at = o; at; at = at->Parent())
        if (at == a)
            return true;
    return false;
}

// The controls of `screen`, and for a plain screen also those that belong to
// no screen at all, as long as a tap at their middle would reach them (so
// nothing covered is taken). Other screens' controls stay theirs.
void CollectFocusable(Object* o, Object* screen, bool inside, bool modal, std::vector<Object*>& out) {
    if (!o->ActiveSelf() || o->IsDestroyed())
        return;
    if (auto* c = o->Get<Canvas>(); c && c->blocksInput)
        return;
    if (o != screen && o->Get<KeyTarget>() && !IsAncestorOf(o, screen))
        return;
    inside = inside || o == screen;
    if ((inside || !modal) && Focusable(o)) {
        bool reached = inside;
        if (!reached) {
            Vec2 middle =
                o->worldTransform.Apply({o->worldRect.x + o->worldRect.w / 2, o->worldRect.y + o->worldRect.h / 2});
            Object* hit = Input::HitTest(middle);
            reached = hit && ControlOf(hit) == o;
        }
        if (reached)
            out.push_back(o);
    }
    for (auto& child : o->Children())
        CollectFocusable(child.get(), screen, inside, modal, out);
}

// Where a control shows on the canvas, poses included.
Rect CanvasBox(const Object* o) {
    const Rect& r = o->worldRect;
    Vec2 c[4] = {o->worldTransform.Apply({r.x, r.y}), o->worldTransform.Apply({r.x + r.w, r.y}),
                 o->worldTransform.Apply({r.x, r.y + r.h}), o->worldTransform.Apply({r.x + r.w, r.y + r.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Holds(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h && (inner.w < outer.w || inner.h < outer.h);
}

// Reading order: rows from the top, left to right within a row. A control
// whose middle lies within the height of a row's first control is on that row.
std::vector<Object*> ReadingOrder(std::vector<Object*> controls) {
    std::vector<std::pair<Object*, Rect>> boxes;
    for (Object* o : controls)
        boxes.emplace_back(o, CanvasBox(o));
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](auto& a, auto& b) { return a.second.y + a.second.h / 2 < b.second.y + b.second.h / 2; });
    std::vector<std::vector<std::pair<Object*, Rect>>> rows;
    for (auto& b : boxes) {
        float mid = b.second.y + b.second.h / 2;
        if (rows.empty() || mid > rows.back().front().second.y + rows.back().front().second.h)
            rows.emplace_back();
        rows.back().push_back(b);
    }
    std::vector<Object*> order;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](auto& a, auto& b) { return a.second.x < b.second.x; });
        for (auto& b : row)
            order.push_back(b.first);
    }
    return order;
}

std::vector<Object*> FocusOrderOf(Object* screen) {
    if (!screen)
        return {};
    LayOutIfStale();
    auto* target = screen->Get<KeyTarget>();
    std::vector<Object*> found;
    if (target->modal)
        CollectFocusable(screen, screen, true, true, found);
    else
        for (Object* root : KeyRoots())
            CollectFocusable(root, screen, false, false, found);
    // A control that holds another within its rectangle is a backdrop (a
    // shade that closes its panel when tapped, which Esc does already): the
    // focus goes to what lies on it.
    std::vector<Rect> boxes;
    for (Object* o : found)
        boxes.push_back(CanvasBox(o));
    std::vector<Object*> kept;
    for (size_t i = 0; i < found.size(); ++i) {
        bool backdrop = false;
        for (size_t j = 0; j < found.size() && !backdrop; ++j)
            backdrop = j != i && Holds(boxes[i], boxes[j]);
        if (!backdrop)
            kept.push_back(found[i]);
    }
    return ReadingOrder(std::move(kept));
}

Object* MainOf(KeyTarget* target, const std::vector<Object*>& order) {
    if (order.empty())
        return nullptr;
    if (Object* ok = target->ok.Get(); ok && std::ranges::count(order, ok))
        return ok;
    for (Object* o : order)
        if (auto* b = o->Get<Button>(); b && b->main)
            return o;
    return order.front();
}

// The screen's focus, checked against what it can rest on now.
Object* FocusOf(Object* screen, const std::vector<Object*>& order) {
    auto* target = screen->Get<KeyTarget>();
    Object* f = target->focus.Get();
    if (f && target->chosen && std::ranges::count(order, f))
        return f;
    target->chosen = false;
    f = MainOf(target, order);
    target->focus = f ? f->GetHandle() : Handle<Object>();
    return f;
}

// The nearest control in the arrow's direction: the one ahead whose middle
// is closest, a step aside counting double. Without one the arrows step
// through the reading order, so every control is reached by them too.
Object* Toward(Object* from, Key key, const std::vector<Object*>& order) {
    Rect a = CanvasBox(from);
    Vec2 c{a.x + a.w / 2, a.y + a.h / 2};
    Vec2 d = key == Key::Up ? Vec2{0, -1} : key == Key::Down ? Vec2{0, 1} : key == Key::Left ? Vec2{-1, 0} : Vec2{1, 0};
    Object* best = nullptr;
    float bestScore = 0;
    for (Object* o : order) {
        if (o == from)
            continue;
        Rect b = CanvasBox(o);
        Vec2 m{b.x + b.w / 2, b.y + b.h / 2};
        float ahead = (m.x - c.x) * d.x + (m.y - c.y) * d.y;
        float aside = std::abs((m.x - c.x) * d.y) + std::abs((m.y - c.y) * d.x);
        // Ahead means past the control's own edge, not just a little lower.
        float edge = d.x != 0 ? a.w / 2 : a.h / 2;
        if (ahead <= edge * 0.5f)
            continue;
        float score = ahead + 2 * aside;
        if (!best || score < bestScore)
            best = o, bestScore = score;
    }
    return best;
}

Object* Stepped(Object* from, int by, const std::vector<Object*>& order) {
    auto it = std::ranges::find(order, from);
    long n = long(order.size());
    long i = it == order.end() ? (by > 0 ? -1 : 0) : long(it - order.begin());
    return order[size_t(((i + by) % n + n) % n)];
}

// The ring: a dark, a bright and a dark band around the focused control,
// seen on light and dark backgrounds alike. It is the control's last child,
// so it moves, scales and hides with it and is drawn over its label, at full
// strength as soon as the control draws at all.
constexpr float RingGrow = 22;
struct RingBand {
    float inset, width;
    Color color;
};
constexpr RingBand RingBands[] = {
    {0, 6, Color{0.02f, 0.03f, 0.08f, 1}},
    {6, 10, Color{1.0f, 0.84f, 0.04f, 1}},
    {16, 5, Color{0.02f, 0.03f, 0.08f, 1}},
};

std::unique_ptr<Object> MakeRing() {
    auto ring = std::make_unique<Object>("FocusRing");
    // Seen at once where the focus is: not faint while the control's own
    // entrance fades it in (it still moves and scales with the control).
    ring->fullStrength = true;
    ring->rect.anchorMin = {0, 0};
    ring->rect.anchorMax = {1, 1};
    ring->rect.size = {2 * RingGrow, 2 * RingGrow};
    for (const RingBand& band : RingBands) {
        Object* frame = ring->AddChild("Band");
        frame->rect.anchorMin = {0, 0};
        frame->rect.anchorMax = {1, 1};
        frame->rect.size = {-2 * band.inset, -2 * band.inset};
        struct Side {
            Vec2 min, max, pivot;
            bool across;
        };
        const Side sides[] = {{{0, 0}, {1, 0}, {0.5f, 0}, true},
                              {{0, 1}, {1, 1}, {0.5f, 1}, true},
                              {{0, 0}, {0, 1}, {0, 0.5f}, false},
                              {{1, 0}, {1, 1}, {1, 0.5f}, false}};
        for (const Side& side : sides) {
            Object* edge = frame->AddChild("Edge");
            edge->rect.anchorMin = side.min;
            edge->rect.anchorMax = side.max;
            edge->rect.pivot = side.pivot;
            edge->rect.size = side.across ? Vec2{0, band.width} : Vec2{band.width, 0};
            auto* img = edge->AddComponent<Image>();
            img->color = band.color;
            img->raycastTarget = false;
        }
    }
    return ring;
}

void PlaceRing(Object* focused) {
    Object* ring = S().ring.Get();
    if (ring && ring->IsDestroyed())
        ring = nullptr;
    if (!S().ringShown || !focused) {
        Hide(ring);
        return;
    }
    if (!ring) {
        ring = focused->AddChild(MakeRing());
        S().ring = ring->GetHandle();
    } else if (ring->Parent() != focused || focused->Children().back().get() != ring) {
        auto owned = ring->Parent()->DetachChild(ring);
        ring = focused->AddChild(std::move(owned));
    }
    ring->Show();
}

void MoveFocus(Object* screen, Key key) {
    auto order = FocusOrderOf(screen);
    Object* from = FocusOf(screen, order);
    if (!from)
        return;
    // The first move shows where the focus is before it goes anywhere.
    Object* to = from;
    if (S().ringShown) {
        if (key == Key::Tab || key == Key::ShiftTab)
            to = Stepped(from, key == Key::Tab ? 1 : -1, order);
        else if (Object* near = Toward(from, key, order))
            to = near;
        else
            to = Stepped(from, key == Key::Down || key == Key::Right ? 1 : -1, order);
    }
    S().ringShown = true;
    // Only a move is the player's choice; shown where it started, the focus
    // still follows the main button (answers that open, a way on that appears).
    if (to != from) {
        auto* target = screen->Get<KeyTarget>();
        target->focus = to->GetHandle();
        target->chosen = true;
    }
    PlaceRing(to);
    // Read aloud where it went (nothing while narration is off).
    Narration::Focused(to);
}

}  // namespace

Object* Input::HitTest(Vec2 p) {
    LayOutIfStale();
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
    if (auto* sl = o->Get<Slider>())
        return sl->interactable ? std::string() : "not interactable";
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
    // A finger or the mouse at work: the focus ring steps aside until a key moves it.
    if (S().ringShown) {
        S().ringShown = false;
        PlaceRing(nullptr);
    }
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
    if (auto* slider = control->Get<Slider>())
        slider->SetValue(slider->ValueAt(p));
}

void Input::PointerMove(Vec2 p) {
    if (Object* pressed = S().pressed.Get())
        if (auto* slider = pressed->Get<Slider>(); slider && WhyNotTappable(pressed).empty())
            slider->SetValue(slider->ValueAt(p));
}

void Input::PointerUp(Vec2 p) {
    Object* pressed = S().pressed.Get();
    S().pressed = {};
    if (!pressed)
        return;
    if (auto* b = pressed->Get<Button>())
        b->pressed = false;
    // A slider took its value as it was dragged, wherever the drag ends;
    // the value it was let go at is read aloud.
    if (pressed->Get<Slider>()) {
        Narration::ValueChanged(pressed);
        return;
    }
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
    // A field hidden with its screen takes no more letters or keys.
    auto* in = o->Get<TextInput>();
    return in && in->focused && o->ActiveInHierarchy() ? in : nullptr;
}

void Input::KeyDown(Key key) {
    if (auto* in = FocusedInput()) {
        // Letters and Space are the text's, Backspace takes one back and
        // Enter gives it. Tab, Shift+Tab, Up and Down leave it for another
        // control, the move starting from the field; Esc leaves it for the
        // screen's back button. A one-line field has no use for Up and Down.
        switch (key) {
            case Key::Backspace: in->Backspace(); return;
            case Key::Enter: in->Submit(); return;
            case Key::Tab:
            case Key::ShiftTab:
            case Key::Up:
            case Key::Down:
                in->EndEdit();
                if (Object* screen = KeyScreen()) {
                    auto order = FocusOrderOf(screen);
                    if (std::ranges::count(order, in->GetObject())) {
                        auto* target = screen->Get<KeyTarget>();
                        target->focus = in->GetObject()->GetHandle();
                        target->chosen = true;
                        S().ringShown = true;
                    }
                }
                break;
            case Key::Escape: in->EndEdit(); break;
            default: return;
        }
    }
    Object* screen = KeyScreen();
    if (!screen)
        return;
    auto* target = screen->Get<KeyTarget>();
    switch (key) {
        case Key::Left:
        case Key::Right:
            if (Object* f = S().ringShown ? Focused() : nullptr)
                if (auto* slider = f->Get<Slider>()) {
                    slider->Step(key == Key::Right ? 1 : -1);
                    Narration::ValueChanged(f);
                    return;
                }
            [[fallthrough]];
        case Key::Tab:
        case Key::ShiftTab:
        case Key::Up:
        case Key::Down: MoveFocus(screen, key); return;
        case Key::Space: key = Key::Enter; break;
        default: break;
    }
    // Once the player moves the focus, Enter presses what it rests on;
    // before that the screen's own Enter (its main button, where the focus starts).
    if (key == Key::Enter && S().ringShown)
        if (Object* f = Focused()) {
            Activate(f);
            return;
        }
    if (key == Key::Escape && PressKeyButton(target->back))
        return;
    if (key == Key::Enter && PressKeyButton(target->ok))
        return;
    if (target->onKey) {
        auto onKey = target->onKey;  // the handler may replace the screen's keys
        onKey(key);
    }
}

Object* Input::KeyScreen() {
    Object* best = nullptr;
    for (Object* root : KeyRoots())
        FindKeyScreen(root, best);
    if (!best || UnderBlockedCanvas(best))
        return nullptr;
    return best;
}

std::vector<Object*> Input::KeyScreens() {
    std::vector<Object*> screens;
    for (auto& h : S().keyScreens)
        if (Object* o = h.Get(); o && !o->IsDestroyed())
            screens.push_back(o);
    return screens;
}

void Input::TakeKeys(Object* screen, ScreenKeys keys) {
    if (!screen)
        return;
    auto* target = screen->Get<KeyTarget>();
    if (!target) {
        target = screen->AddComponent<KeyTarget>();
        S().keyScreens.push_back(screen->GetHandle());
    }
    target->back = keys.back ? keys.back->GetHandle() : Handle<Object>();
    target->ok = keys.ok ? keys.ok->GetHandle() : Handle<Object>();
    target->onKey = std::move(keys.onKey);
    target->modal = keys.modal;
}

void Input::PadDown(Pad button) {
    if (Controls::ABSwapped() && (button == Pad::A || button == Pad::B))
        button = button == Pad::A ? Pad::B : Pad::A;
    switch (button) {
        case Pad::A:
            // A controller has no pointer: its first press shows the focus too.
            S().ringShown = true;
            KeyDown(Key::Space);
            break;
        case Pad::B: KeyDown(Key::Escape); break;
        case Pad::X: KeyDown(Key::H); break;
        case Pad::Y: KeyDown(Key::E); break;
        case Pad::Up: KeyDown(Key::Up); break;
        case Pad::Down: KeyDown(Key::Down); break;
        case Pad::Left: KeyDown(Key::Left); break;
        case Pad::Right: KeyDown(Key::Right); break;
        case Pad::None: break;
    }
}

Object* Input::Focused() {
    Object* screen = KeyScreen();
    return screen ? FocusOf(screen, FocusOrderOf(screen)) : nullptr;
}

std::vector<Object*> Input::FocusOrder() { return FocusOrderOf(KeyScreen()); }

bool Input::FocusShown() { return S().ringShown; }

void Input::Frame() {
    // A screen that went away starts on its main button when it comes back.
    for (auto& h : S().keyScreens)
        if (Object* screen = h.Get(); screen && !screen->ActiveInHierarchy())
            if (auto* target = screen->Get<KeyTarget>()) {
                target->focus = {};
                target->chosen = false;
            }
    if (S().ringShown)
        PlaceRing(Focused());
}

std::string_view KeyName(Key key) {
    for (auto& [k, name] : KeyNames)
        if (k == key)
            return name;
    return "Other";
}

Key KeyFromName(std::string_view name) { return FromName(KeyNames, name, Key::None); }

std::string_view PadName(Pad button) {
    for (auto& [b, name] : PadNames)
        if (b == button)
            return name;
    return "None";
}

Pad PadFromName(std::string_view name) { return FromName(PadNames, name, Pad::None); }

void Input::TextTyped(const std::string& utf8) {
    if (auto* in = FocusedInput())
        in->Append(utf8);
}

void Input::Reset() {
    S().pressed = {};
    S().focused = {};
    S().ringShown = false;
    PlaceRing(nullptr);
}

}  // namespace tl
