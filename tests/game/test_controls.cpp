// The player's key table: rebinding, a key that moves or swaps, the keys
// that always move the focus or go back, the reset, the stored form and what
// a damaged one keeps; the physical keys through it (text fields type), the
// wait for a key, and the controller's swapped A and B, X and Y, and the
// stick's sensitivity.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "data/CsvParser.h"
#include "platform/Controls.h"
#include "platform/Gamepad.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"
#include "tests/game/SceneFixture.h"
#include "tests/game/SourceFiles.h"

namespace tl {
namespace {

using testing_files::ReadSource;
using testing_scene::RunFrames;
using testing_scene::SceneFixture;

class ControlsTable : public SceneFixture {};

struct BindCase {
    const char* name;
    std::vector<std::pair<Key, int>> binds;  // in turn; each must be taken
    // What then holds: each action's keys in words.
    std::vector<std::pair<Key, std::string>> keys;
};

TEST_F(ControlsTable, RebindMovesOrSwapsSoNoKeyDoesTwoThings) {
    const BindCase cases[] = {
        {"the defaults",
         {},
         {{Key::Digit1, "1 or Keypad 1"},
          {Key::Enter, "Enter, Keypad Enter or Space"},
          {Key::Escape, "Esc"},
          {Key::H, "H"}}},
        {"a free key replaces the action's keys", {{Key::Digit1, SDLK_q}}, {{Key::Digit1, "Q"}, {Key::H, "H"}}},
        {"a key another action had alone: the two swap",
         {{Key::Digit1, SDLK_h}},
         {{Key::Digit1, "H"}, {Key::H, "1 or Keypad 1"}}},
        {"a key another action had among others: it moves, the rest stay",
         {{Key::H, SDLK_SPACE}},
         {{Key::H, "Space"}, {Key::Enter, "Enter or Keypad Enter"}}},
        {"back keeps Esc beside the key chosen", {{Key::Escape, SDLK_b}}, {{Key::Escape, "Esc or B"}}},
        {"rebinding again replaces the first choice",
         {{Key::E, SDLK_x}, {Key::E, SDLK_y}},
         {{Key::E, "Y"}, {Key::Digit2, "2 or Keypad 2"}}},
        {"one of its own keys alone", {{Key::Digit3, SDLK_KP_3}}, {{Key::Digit3, "Keypad 3"}}},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Controls::ResetKeys();
        for (auto [action, key] : c.binds)
            EXPECT_EQ(Controls::Bind(action, key), "");
        for (auto& [action, words] : c.keys)
            EXPECT_EQ(Controls::KeysInWords(action), words);
        // No key does two things.
        std::vector<int> seen;
        for (const Controls::Action& a : Controls::Actions())
            for (int k : Controls::KeysOf(a.key)) {
                EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0) << Controls::KeyName(k);
                seen.push_back(k);
                EXPECT_EQ(Controls::Map(k, false), a.key) << Controls::KeyName(k);
            }
    }
}

TEST_F(ControlsTable, TheFocusKeysAndEscCannotBeTakenAndResetPutsAllBack) {
    for (int fixed : {SDLK_TAB, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_ESCAPE}) {
        SCOPED_TRACE(Controls::KeyName(fixed));
        EXPECT_NE(Controls::Bind(Key::Digit1, fixed), "");
    }
    EXPECT_NE(Controls::Bind(Key::Digit1, SDLK_LSHIFT), "");
    EXPECT_NE(Controls::Bind(Key::Tab, SDLK_q), "");  // not an action the player sets
    EXPECT_TRUE(Controls::KeysAreDefault());
    EXPECT_EQ(Controls::Map(SDLK_TAB, true), Key::ShiftTab);
    EXPECT_EQ(Controls::Map(SDLK_ESCAPE, false), Key::Escape);

    EXPECT_EQ(Controls::Bind(Key::Enter, SDLK_q), "");
    EXPECT_EQ(Controls::Bind(Key::Digit4, SDLK_e), "");
    EXPECT_EQ(Controls::Map(SDLK_RETURN, false), Key::Other);
    EXPECT_EQ(Controls::Map(SDLK_e, false), Key::Digit4);
    EXPECT_FALSE(Controls::KeysAreDefault());
    Controls::ResetKeys();
    EXPECT_TRUE(Controls::KeysAreDefault());
    EXPECT_EQ(Controls::Map(SDLK_RETURN, false), Key::Enter);
    EXPECT_EQ(Controls::Map(SDLK_e, false), Key::E);
    EXPECT_EQ(Controls::Saved(), "");
}

TEST_F(ControlsTable, StoredAndLoaded) {
    EXPECT_EQ(Controls::Bind(Key::Digit1, SDLK_q), "");
    EXPECT_EQ(Controls::Bind(Key::H, SDLK_KP_1), "");
    const std::string saved = Controls::Saved();
    EXPECT_NE(saved.find("answer1\tQ\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("fiftyFifty\tKeypad 1\n"), std::string::npos) << saved;
    Controls::ResetKeys();
    Controls::Load(saved);
    EXPECT_EQ(Controls::KeysInWords(Key::Digit1), "Q");
    EXPECT_EQ(Controls::KeysInWords(Key::H), "Keypad 1");
    EXPECT_EQ(Controls::Saved(), saved);
    EXPECT_TRUE(Log::Lines().empty() || !Log::Contains("dropped"));
}

struct LoadCase {
    const char* name;
    std::string stored;
    std::vector<std::pair<Key, std::string>> keys;
    int dropped;  // lines the warning counts (0: no warning)
};

TEST_F(ControlsTable, DamagedStoredKeysAreDroppedWithOneWarningAndTheRestKept) {
    const LoadCase cases[] = {
        {"nothing stored", "", {{Key::Digit1, "1 or Keypad 1"}}, 0},
        {"an unknown action and an unknown key name",
         "answer9\tQ\nanswer1\tNoSuchKey\nanswer2\tW\n",
         {{Key::Digit1, "1 or Keypad 1"}, {Key::Digit2, "W"}},
         2},
        {"a key named twice: the first keeps it",
         "answer1\tQ\nanswer2\tQ\n",
         {{Key::Digit1, "Q"}, {Key::Digit2, "2 or Keypad 2"}},
         1},
        {"a fixed key and a line without a tab",
         "answer1\tTab\nexpert\tEscape\nrubbish\nexpert\tX",
         {{Key::Digit1, "1 or Keypad 1"}, {Key::E, "X"}, {Key::Escape, "Esc"}},
         3},
        {"a stored key takes a default from an action not stored",
         "answer3\tH\n",
         {{Key::Digit3, "H"}, {Key::H, ""}},
         0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearMemory();
        Controls::ResetKeys();
        Controls::Load(c.stored);
        for (auto& [action, words] : c.keys)
            EXPECT_EQ(Controls::KeysInWords(action), words);
        int warnings = 0;
        for (const std::string& line : Log::Lines())
            if (line.find("stored key") != std::string::npos) {
                ++warnings;
                EXPECT_NE(line.find(std::to_string(c.dropped) + " stored key"), std::string::npos) << line;
            }
        EXPECT_EQ(warnings, c.dropped > 0 ? 1 : 0);
    }
}

// A screen of two buttons and a text field, to see physical keys arrive.
constexpr const char* KeysScene =
    "object Canvas\n  rect stretch\n  canvas\n"
    "  object Screen\n    rect stretch\n"
    "    object Ok\n      rect anchor=topleft pos=100,300 size=300,150\n      image none\n      button\n"
    "    object Field\n      rect anchor=topleft pos=100,700 size=600,150\n      image none\n      input\n";

class PhysicalKeys : public SceneFixture {
public:
    std::vector<Key> heard;
    int pressed = 0;
    TextInput* field = nullptr;

protected:
    void SetUp() override {
        SceneFixture::SetUp();
        layout = KeysScene;
        Load("Keys");
        Scene* scene = SceneManager::Active();
        Object* ok = scene->FindPath("Canvas/Screen/Ok");
        ok->Get<Button>()->onClick = [this] { ++pressed; };
        field = scene->FindPath("Canvas/Screen/Field")->Get<TextInput>();
        Input::TakeKeys(scene->FindPath("Canvas/Screen"), {.ok = ok, .onKey = [this](Key k) { heard.push_back(k); }});
        RunFrames(1);
    }
};

TEST_F(PhysicalKeys, GoThroughTheTableAndAFieldTypesThem) {
    Controls::KeyPressed(SDLK_1, false);
    Controls::KeyPressed(SDLK_q, false);  // nothing yet
    EXPECT_EQ(Controls::Bind(Key::Digit1, SDLK_q), "");
    Controls::KeyPressed(SDLK_q, false);
    Controls::KeyPressed(SDLK_1, false);        // free now: nothing
    Controls::KeyPressed(SDLK_h, false, true);  // a held key presses once
    std::vector<Key> want = {Key::Digit1, Key::Other, Key::Digit1, Key::Other};
    EXPECT_EQ(heard, want);
    // Enter bound to a letter: that letter still types into a field being
    // edited, and the field's Enter still gives its text.
    EXPECT_EQ(Controls::Bind(Key::Enter, SDLK_w), "");
    Controls::KeyPressed(SDLK_w, false);
    EXPECT_EQ(pressed, 1);
    std::string given;
    field->onSubmit = [&](const std::string& text) { given = text; };
    Input::Activate(field->GetObject());
    Controls::KeyPressed(SDLK_w, false);
    Input::TextTyped("w");
    Controls::KeyPressed(SDLK_RETURN, false);
    EXPECT_EQ(given, "w");
    EXPECT_EQ(pressed, 1);
}

TEST_F(PhysicalKeys, AWaitForAKeyTakesTheNextOneAndAFixedKeyEndsIt) {
    std::vector<int> taken;
    auto take = [&](int k) { taken.push_back(k); };
    Controls::WaitForKey(take);
    Controls::KeyPressed(SDLK_LSHIFT, false);  // a modifier alone: still waiting
    EXPECT_TRUE(Controls::Waiting());
    Controls::KeyPressed(SDLK_1, false);
    EXPECT_FALSE(Controls::Waiting());
    Controls::WaitForKey(take);
    Controls::KeyPressed(SDLK_ESCAPE, false);  // ends it, and nothing more
    Controls::KeyPressed(SDLK_1, false);       // to the screen again
    Controls::WaitForKey(take);
    Controls::KeyPressed(SDLK_TAB, false);  // ends it and moves the focus
    EXPECT_TRUE(Input::FocusShown());
    std::vector<int> want = {SDLK_1, 0, 0};
    EXPECT_EQ(taken, want);
    std::vector<Key> heard1 = {Key::Digit1};
    EXPECT_EQ(heard, heard1);
}

TEST_F(PhysicalKeys, ControllerSwapAndHintButtons) {
    Input::PadDown(Pad::X);
    Input::PadDown(Pad::Y);
    Input::PadDown(Pad::B);
    Controls::SwapAB(true);
    Input::PadDown(Pad::A);  // goes back now
    std::vector<Key> want = {Key::H, Key::E, Key::Escape, Key::Escape};
    EXPECT_EQ(heard, want);
    Input::PadDown(Pad::B);  // presses
    EXPECT_EQ(pressed, 1);
}

// The keys in words follow the game's language where a keyboard's words do.
TEST_F(ControlsTable, KeysInWordsInTheGamesLanguage) {
    Localization::Load(CsvParser::Parse(ReadSource("resources/localization/Localization.csv")));
    ASSERT_TRUE(Localization::SetLanguage("German"));
    EXPECT_EQ(Controls::KeysInWords(Key::Digit1, Localization::Get("key_controls_or")), "1 oder Ziffernblock 1");
    EXPECT_EQ(Controls::KeysInWords(Key::Enter, Localization::Get("key_controls_or")),
              "Enter, Ziffernblock Enter oder Leertaste");
    EXPECT_EQ(Controls::KeyFromName(Controls::KeyName(SDLK_KP_1)), SDLK_KP_1);  // stored in SDL's words
    Localization::SetLanguage("English");
    EXPECT_EQ(Controls::KeysInWords(Key::Digit1), "1 or Keypad 1");
}

// The stored controls hold from the main scene's first frame; a damaged key
// table is stored again without what was dropped.
TEST_F(ControlsTable, StoredControlsHoldFromTheStart) {
    Prefs::SetString(PrefKeys::KeyBindings, "answer1\tQ\nanswer9\tW\n");
    Prefs::SetInt(PrefKeys::PadSwapAB, 1);
    Prefs::SetFloat(PrefKeys::StickSensitivity, 0.8);
    layout = "object Services\n  controller ControlsManager\n";
    Load("Main");
    EXPECT_EQ(Controls::Map(SDLK_q, false), Key::Digit1);
    EXPECT_EQ(Controls::Map(SDLK_1, false), Key::Other);
    EXPECT_TRUE(Controls::ABSwapped());
    EXPECT_FLOAT_EQ(Controls::StickSensitivity(), 0.8f);
    EXPECT_EQ(Prefs::GetString(PrefKeys::KeyBindings), Controls::Saved());
    EXPECT_EQ(Prefs::GetString(PrefKeys::KeyBindings).find("answer9"), std::string::npos);
}

TEST(StickSensitivity, MovesThePressMark) {
    Controls::Reset();
    EXPECT_EQ(Controls::StickPressMark(), 16384);
    EXPECT_EQ(Controls::StickReleaseMark(), 8192);
    Controls::SetStickSensitivity(1);
    EXPECT_LT(Controls::StickPressMark(), 8000);
    Controls::SetStickSensitivity(0);
    EXPECT_GT(Controls::StickPressMark(), 26000);
    Controls::SetStickSensitivity(7);
    EXPECT_FLOAT_EQ(Controls::StickSensitivity(), 1);
    Controls::SetStickSensitivity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Controls::StickSensitivity(), 0.5f);
    Controls::Reset();
}

}  // namespace
}  // namespace tl
