// The keys of a one-line text field: letters, Space and Backspace are the
// text's, Enter gives it, Tab and the arrows leave it for the control next
// to it, Esc leaves it for the screen's back button; none of them but Enter
// gives the text, and a field hidden with its screen takes nothing more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

using testing_scene::RunFrames;
using testing_scene::SceneFixture;

// A field with two picks under it and a back button above.
constexpr const char* FieldScene =
    "object Canvas\n  rect stretch\n  canvas\n"
    "  object Screen\n    rect stretch\n"
    "    object Back\n      rect anchor=topleft pos=100,100 size=150,150\n      image none\n      button\n"
    "    object Field\n      rect anchor=top pos=0,600 size=900,100\n      image none\n      input limit=20\n"
    "      text \"\"\n"
    "    object Pick1\n      rect anchor=top pos=0,750 size=800,100\n      image none\n      button\n"
    "    object Pick2\n      rect anchor=top pos=0,900 size=800,100\n      image none\n      button\n";

class TextField : public SceneFixture {
public:
    Scene* scene = nullptr;
    TextInput* field = nullptr;
    std::vector<std::string> heard;  // "submit TEXT", "end TEXT", "Back", "Pick1"

    Object* At(const std::string& path) { return scene->FindPath("Canvas/Screen/" + path); }

protected:
    void SetUp() override {
        SceneFixture::SetUp();
        layouts["Field"] = FieldScene;
        Load("Field");
        scene = SceneManager::Active();
        field = At("Field")->Get<TextInput>();
        field->onEndEdit = [this](const std::string& t) { heard.push_back("end " + t); };
        field->onSubmit = [this](const std::string& t) { heard.push_back("submit " + t); };
        for (const char* name : {"Back", "Pick1", "Pick2"})
            At(name)->Get<Button>()->onClick = [this, name] { heard.push_back(name); };
        Input::TakeKeys(scene->FindPath("Canvas/Screen"), {.back = At("Back"), .ok = At("Field")});
        RunFrames(1);
        Input::Activate(At("Field"));
        Input::TextTyped("Di M");
    }
};

TEST_F(TextField, EachKeyDoesWhatAOneLineFieldDoes) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<std::string> heard;
        std::string text;
        const char* focus;  // where the keyboard focus rests
        bool editing;
    };
    const std::vector<Case> cases = {
        {"Enter gives the text", {Key::Enter}, {"end Di M", "submit Di M"}, "Di M", "Field", false},
        {"Space and Backspace are the text's", {Key::Space, Key::Backspace, Key::Backspace}, {}, "Di", "Field", true},
        {"the digits and letters' keys are the text's", {Key::Digit1, Key::H, Key::Left}, {}, "Di M", "Field", true},
        {"Down goes to the pick beneath", {Key::Down}, {"end Di M"}, "Di M", "Pick1", false},
        {"then Enter presses it", {Key::Down, Key::Down, Key::Enter}, {"end Di M", "Pick2"}, "Di M", "Pick2", false},
        {"Up goes to the back button", {Key::Up}, {"end Di M"}, "Di M", "Back", false},
        {"Tab to the next control", {Key::Tab}, {"end Di M"}, "Di M", "Pick1", false},
        {"Esc leaves for the back button", {Key::Escape}, {"end Di M", "Back"}, "Di M", "Field", false},
        {"Enter on the field edits it again", {Key::Down, Key::Up, Key::Enter}, {"end Di M"}, "Di M", "Field", true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (i > 0) {
            TearDown();
            heard.clear();
            SetUp();
        }
        for (Key k : c.keys)
            Input::KeyDown(k);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(field->text, c.text);
        ASSERT_NE(Input::Focused(), nullptr);
        EXPECT_EQ(Input::Focused()->name, c.focus);
        EXPECT_EQ(Input::FocusedInput() == field, c.editing);
    }
}

TEST_F(TextField, AFieldHiddenWithItsScreenTakesNothingMore) {
    At("Field")->Parent()->Hide();
    EXPECT_EQ(Input::FocusedInput(), nullptr);
    Input::TextTyped("x");
    Input::KeyDown(Key::Enter);
    EXPECT_EQ(field->text, "Di M");
    EXPECT_TRUE(heard.empty());
    // Shown again, it is still being edited.
    At("Field")->Parent()->Show();
    Input::TextTyped("a");
    EXPECT_EQ(field->text, "Di Ma");
}

}  // namespace
}  // namespace tl
