// The keyboard focus over a small scene: reading order, what it skips, where
// it starts, the arrows, a panel that takes it and gives it back, the ring,
// and the slider it steps.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Draw.h"
#include "platform/Gamepad.h"
#include "platform/Input.h"
#include "platform/Modal.h"
#include "platform/Scene.h"
#include "platform/Slider.h"
#include "platform/Ui.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

using testing_scene::RunFrames;
using testing_scene::SceneFixture;

// A screen of five buttons in three rows (A B / C D / E) and a slider, one
// more button outside every screen (Header), a shade behind them, and a
// panel with two buttons. Positions are the middles of the rectangles.
constexpr const char* FocusScene =
    "object Canvas\n  rect stretch\n  canvas\n"
    "  object Screen\n    rect stretch\n"
    "    object Shade\n      rect stretch\n      image none\n      button\n"
    "    object B\n      rect anchor=topleft pos=600,300 size=300,150\n      image none\n      button\n"
    "    object A\n      rect anchor=topleft pos=100,320 size=300,150\n      image none\n      button\n"
    "    object C\n      rect anchor=topleft pos=100,700 size=300,150\n      image none\n      button\n"
    "    object D\n      rect anchor=topleft pos=600,700 size=300,150\n      image none\n      button\n"
    "    object E\n      rect anchor=topleft pos=350,1100 size=300,150\n      image none\n      button\n"
    "    object Volume\n      rect anchor=topleft pos=500,1540 size=800,80\n      image none\n"
    "      slider value=0.5 fill=Fill knob=Knob\n"
    "      object Fill\n        rect stretch\n        image none\n"
    "      object Knob\n        rect anchor=left size=60,60\n        image none\n"
    "  object Header\n    rect anchor=topright pos=-50,50 size=100,100\n    image none\n    button\n"
    "  object Panel hidden\n    rect stretch\n"
    "    object P2\n      rect anchor=topleft pos=600,800 size=200,100\n      image none\n      button\n"
    "    object P1\n      rect anchor=topleft pos=100,800 size=200,100\n      image none\n      button\n";

class Focus : public SceneFixture {
public:
    Scene* scene = nullptr;
    std::vector<std::string> pressed;

    Object* At(const std::string& path) { return scene->FindPath("Canvas/" + path); }
    std::string FocusName() {
        Object* f = Input::Focused();
        return f ? f->name : "none";
    }
    std::vector<std::string> OrderNames() {
        std::vector<std::string> names;
        for (Object* o : Input::FocusOrder())
            names.push_back(o->name);
        return names;
    }

protected:
    void SetUp() override {
        SceneFixture::SetUp();
        layouts["Focus"] = FocusScene;
        Load("Focus");
        scene = SceneManager::Active();
        for (std::string path : {"Header", "Screen/Shade", "Screen/A", "Screen/B", "Screen/C", "Screen/D", "Screen/E",
                                 "Panel/P1", "Panel/P2"}) {
            Object* o = At(path);
            o->Get<Button>()->onClick = [this, o] { pressed.push_back(o->name); };
        }
        Input::TakeKeys(At("Screen"), {.back = At("Screen/Shade")});
        Modal::Attach(At("Panel"));
        RunFrames(1);
    }
};

struct FocusCase {
    const char* name;
    std::function<void(Focus&)> prepare;  // what the screen looks like
    std::vector<Key> keys;
    std::string focused;                // where the focus rests after the keys
    std::function<void(Focus&)> after;  // what changes then, before the focus is asked
};

TEST_F(Focus, MovesInReadingOrderAndSkipsWhatCannotBePressed) {
    auto greyE = [](Focus& f) { f.At("Screen/E")->Get<Button>()->interactable = false; };
    const FocusCase cases[] = {
        {"without main button or ok, the first in reading order", nullptr, {}, "Header"},
        {"the screen's ok button first",
         [](Focus& f) { Input::TakeKeys(f.At("Screen"), {.ok = f.At("Screen/C")}); },
         {},
         "C"},
        {"a button the layout marks main first",
         [](Focus& f) { f.At("Screen/D")->Get<Button>()->main = true; },
         {},
         "D"},
        {"the first Tab shows the focus where it is", nullptr, {Key::Tab}, "Header"},
        {"Tab reads a row left to right (A stands a little lower than B)",
         nullptr,
         {Key::Tab, Key::Tab, Key::Tab},
         "B"},
        {"Tab goes on to the next row", nullptr, {Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "C"},
        {"Shift+Tab from the first wraps to the last", nullptr, {Key::Tab, Key::ShiftTab}, "Volume"},
        {"a greyed button is skipped", greyE, {Key::Tab, Key::ShiftTab, Key::ShiftTab}, "D"},
        {"a button that only looks greyed (a price out of reach) is skipped",
         [](Focus& f) { f.At("Screen/E")->Get<Button>()->greyed = true; },
         {Key::Tab, Key::ShiftTab, Key::ShiftTab},
         "D"},
        {"a hidden button is skipped",
         [](Focus& f) { f.At("Screen/D")->Hide(); },
         {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab},
         "E"},
        {"Down goes to the nearest below", nullptr, {Key::Tab, Key::Tab, Key::Down}, "C"},
        {"Right goes along the row", nullptr, {Key::Tab, Key::Tab, Key::Right}, "B"},
        {"Up goes to the header above", nullptr, {Key::Tab, Key::Tab, Key::Up}, "Header"},
        {"Left at a row's start steps back in reading order", nullptr, {Key::Tab, Key::Tab, Key::Left}, "Header"},
        {"a focus that goes grey falls back to the main button",
         [](Focus& f) { Input::TakeKeys(f.At("Screen"), {.ok = f.At("Screen/C")}); },
         {Key::Tab, Key::Tab},
         "C",
         [](Focus& f) { f.At("Screen/D")->Get<Button>()->interactable = false; }},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.prepare)
            c.prepare(*this);
        for (Key k : c.keys)
            Input::KeyDown(k);
        if (c.after)
            c.after(*this);
        EXPECT_EQ(FocusName(), c.focused);
    }
}

TEST_F(Focus, TheOrderHoldsTheScreensControlsAndTheSharedOnesButNoBackdrop) {
    At("Screen/E")->Get<Button>()->interactable = false;
    std::vector<std::string> want = {"Header", "A", "B", "C", "D", "Volume"};
    EXPECT_EQ(OrderNames(), want);
    // Under a blocked canvas nothing takes the focus.
    scene->FindPath("Canvas")->Get<Canvas>()->blocksInput = true;
    EXPECT_EQ(FocusName(), "none");
}

TEST_F(Focus, APanelTakesTheFocusAndGivesItBack) {
    Input::KeyDown(Key::Tab);
    Input::KeyDown(Key::Tab);
    Input::KeyDown(Key::Tab);
    ASSERT_EQ(FocusName(), "B");
    At("Panel")->Show();
    RunFrames(1);
    // Only the panel's own buttons, nothing beneath it (the header neither).
    std::vector<std::string> want = {"P1", "P2"};
    EXPECT_EQ(OrderNames(), want);
    EXPECT_EQ(FocusName(), "P1");
    Input::KeyDown(Key::Tab);
    EXPECT_EQ(FocusName(), "P2");
    Input::KeyDown(Key::Enter);
    Input::KeyDown(Key::Escape);  // closes the panel
    RunFrames(1);
    EXPECT_FALSE(At("Panel")->ActiveSelf());
    EXPECT_EQ(FocusName(), "B");
    Input::KeyDown(Key::Space);
    std::vector<std::string> presses = {"P2", "B"};
    EXPECT_EQ(pressed, presses);
    // Shown again, the panel starts on its main button.
    At("Panel")->Show();
    RunFrames(1);
    EXPECT_EQ(FocusName(), "P1");
}

TEST_F(Focus, TheRingFollowsTheFocusUntilATap) {
    auto ring = [&]() -> Object* {
        for (Object* o : {At("Header"), At("Screen/A"), At("Screen/B")})
            if (Object* r = o->Child("FocusRing"); r && r->ActiveSelf())
                return o;
        return nullptr;
    };
    EXPECT_FALSE(Input::FocusShown());
    EXPECT_EQ(ring(), nullptr);
    Input::KeyDown(Key::Tab);
    RunFrames(1);
    EXPECT_TRUE(Input::FocusShown());
    EXPECT_EQ(ring(), At("Header"));
    Input::KeyDown(Key::Tab);
    EXPECT_EQ(ring(), At("Screen/A"));
    // Enter presses the focused button, not the screen's own Enter.
    Input::KeyDown(Key::Enter);
    EXPECT_EQ(pressed, std::vector<std::string>{"A"});
    // A tap puts the ring away; the next key shows it again where it was.
    Input::PointerDown({10, 1900});
    Input::PointerUp({10, 1900});
    EXPECT_FALSE(Input::FocusShown());
    EXPECT_EQ(ring(), nullptr);
    Input::KeyDown(Key::Down);
    EXPECT_EQ(ring(), At("Screen/A"));
    // A screen that goes away starts on its main button when it comes back.
    At("Screen")->Hide();
    RunFrames(1);
    At("Screen")->Show();
    RunFrames(1);
    EXPECT_EQ(FocusName(), "Header");
}

// The ring is at full strength while its control fades in (an entrance, or
// reduce motion's fade): the bright band's pixel is the same with the screen
// at a quarter of its alpha as at all of it, while the screen beneath fades.
TEST_F(Focus, TheRingIsAtFullStrengthWhileItsControlFadesIn) {
    Input::KeyDown(Key::Tab);
    Input::KeyDown(Key::Tab);
    RunFrames(1);
    ASSERT_EQ(FocusName(), "A");
    Object* ring = At("Screen/A")->Child("FocusRing");
    ASSERT_NE(ring, nullptr);
    Object* bright = ring->Children()[1]->Children()[0].get();  // the bright band's top edge
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    struct Seen {
        SDL_Color band, shade;
    };
    auto draw = [&](float alpha) {
        At("Screen")->pose.alpha = alpha;
        Painter painter(renderer);
        painter.SetViewport(0.5f, {0, 0});
        ComputeLayout(scene->Root(), {0, 0, 1080, 1920});
        painter.Clear(Color::Black());
        painter.DrawTree(scene->Root());
        painter.Finish(false);
        auto pixel = [&](Vec2 canvas) {
            const auto* row = static_cast<const Uint8*>(surface->pixels) + int(canvas.y * 0.5f) * surface->pitch;
            const Uint8* p = row + int(canvas.x * 0.5f) * 4;
            return SDL_Color{p[0], p[1], p[2], p[3]};
        };
        const Rect& r = bright->worldRect;
        return Seen{pixel(bright->worldTransform.Apply({r.x + r.w / 2, r.y + r.h / 2})), pixel({1000, 1800})};
    };
    const Seen shown = draw(1), fading = draw(0.25f);
    At("Screen")->pose.alpha = 1;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    EXPECT_GT(shown.band.r, 240);
    EXPECT_GT(shown.band.g, 200);
    EXPECT_LT(shown.band.b, 40);
    EXPECT_EQ(fading.band.r, shown.band.r);
    EXPECT_EQ(fading.band.g, shown.band.g);
    EXPECT_EQ(fading.band.b, shown.band.b);
    EXPECT_LT(fading.shade.r, shown.shade.r) << "the screen itself fades";
}

TEST_F(Focus, ASliderStepsWithTheKeysAndFollowsADrag) {
    auto* slider = At("Screen/Volume")->Get<Slider>();
    std::vector<float> told;
    slider->onValueChanged = [&](float v) { told.push_back(v); };
    Input::KeyDown(Key::Tab);
    Input::KeyDown(Key::ShiftTab);
    ASSERT_EQ(FocusName(), "Volume");
    Input::KeyDown(Key::Right);
    EXPECT_FLOAT_EQ(slider->value, 0.6f);
    for (int i = 0; i < 8; ++i)
        Input::KeyDown(Key::Left);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);  // stops at the end
    EXPECT_EQ(told.size(), 7u);            // each step that changed it, once
    Input::PadDown(Pad::Right);
    EXPECT_NEAR(slider->value, 0.1f, 1e-6);
    // The fill and the knob show the value.
    RunFrames(1);
    EXPECT_NEAR(At("Screen/Volume/Fill")->Get<Image>()->fillAmount, 0.1f, 1e-6);
    EXPECT_NEAR(At("Screen/Volume/Knob")->rect.anchorMin.x, 0.1f, 1e-6);
    // A drag from a quarter of the track to three quarters, ending off it.
    Input::HitTest({0, 0});  // lays the scene out
    Input::PointerDown({100 + 200, 1540});
    EXPECT_NEAR(slider->value, 0.25f, 1e-3);
    Input::PointerMove({100 + 600, 1800});
    EXPECT_NEAR(slider->value, 0.75f, 1e-3);
    Input::PointerMove({2000, 1800});
    Input::PointerUp({2000, 1800});
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    Input::PointerMove({100, 1540});  // no longer held
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    // From a dragged value a step lands on the grid.
    slider->SetValue(0.73f);
    slider->Step(1);
    EXPECT_FLOAT_EQ(slider->value, 0.8f);
    slider->SetValue(0.73f);
    slider->Step(-1);
    EXPECT_FLOAT_EQ(slider->value, 0.7f);
}

TEST_F(Focus, AControllerPlaysAsTheKeysDo) {
    Input::PadDown(Pad::Down);  // shows the focus
    EXPECT_EQ(FocusName(), "Header");
    Input::PadDown(Pad::Down);
    Input::PadDown(Pad::Left);
    Input::PadDown(Pad::A);
    Input::PadDown(Pad::B);  // the screen's back button
    std::vector<std::string> want = {"A", "Shade"};
    EXPECT_EQ(pressed, want);
    EXPECT_EQ(PadFromName("a"), Pad::A);
    EXPECT_EQ(PadFromName("Z"), Pad::None);
    EXPECT_EQ(KeyFromName("shift+tab"), Key::ShiftTab);
}

// A controller plugged in while the game runs (SDL's virtual one, as the
// machine has none) plays from its first event, its stick steps once per
// push (farther or nearer as its sensitivity is set), and one pulled out
// is let go.
TEST_F(Focus, AControllerPluggedInPlaysAndOneUnpluggedIsLetGo) {
    Gamepads::Open();
    auto pump = [] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Gamepads::Handle(e);
    };
    pump();
    int before = Gamepads::Count();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    EXPECT_EQ(Gamepads::Count(), before + 1);
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(stick, b, SDL_PRESSED);
        pump();
        SDL_JoystickSetVirtualButton(stick, b, SDL_RELEASED);
        pump();
    };
    auto axis = [&](Sint16 value) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, value);
        pump();
    };
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus
    EXPECT_EQ(FocusName(), "Header");
    axis(30000);  // pushed down: one step
    axis(32000);  // held there: no more
    EXPECT_EQ(FocusName(), "B");
    axis(0);
    axis(30000);  // let go and pushed again: one more
    axis(0);
    EXPECT_EQ(FocusName(), "D");
    // The least sensitive stick needs more than half way; the most, a nudge.
    Controls::SetStickSensitivity(0);
    axis(20000);
    axis(0);
    EXPECT_EQ(FocusName(), "D");
    Controls::SetStickSensitivity(1);
    axis(8000);
    axis(0);
    EXPECT_EQ(FocusName(), "E");
    button(SDL_CONTROLLER_BUTTON_A);
    button(SDL_CONTROLLER_BUTTON_B);
    std::vector<std::string> want = {"E", "Shade"};
    EXPECT_EQ(pressed, want);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(Gamepads::Count(), before);
    Gamepads::Close();
}

}  // namespace
}  // namespace tl
