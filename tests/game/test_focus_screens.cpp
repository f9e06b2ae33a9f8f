// Every screen and panel of the main scene that takes the keys, shown on its
// own (36 of them): the keys reach it, the focus starts on one of its shown
// controls, and Tab from there visits each control once and comes back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/PrefKeys.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

using testing_scene::RunFrames;
using testing_scene::SceneFixture;

class FocusScreens : public SceneFixture {};

bool IsAncestorOf(const Object* a, const Object* o) {
    for (const Object* at = o; at; at = at->Parent())
        if (at == a)
            return true;
    return false;
}

TEST_F(FocusScreens, EachScreenStartsOnOneOfItsControlsAndTabReachesEveryOneOnce) {
    Resources::SetDirectories(Resources::DefaultDirectories());
    SceneManager::SetBuilder([](const std::string& name) { return Layout::BuildScene(name); });
    Prefs::SetInt(PrefKeys::GdprAccept, 1);
    Load("Main");
    RunFrames(30);
    std::vector<Object*> screens = Input::KeyScreens();
    ASSERT_GT(screens.size(), 20u);
    std::vector<std::string> without;
    size_t checked = 0;
    for (Object* screen : screens) {
        SCOPED_TRACE(screen->Path());
        // This screen alone: the others hidden, it and what holds it shown.
        for (Object* other : screens)
            if (!IsAncestorOf(other, screen))
                other->Hide();
        for (Object* at = screen; at; at = at->Parent())
            at->Show();
        RunFrames(1);
        Input::Reset();
        if (Input::KeyScreen() != screen) {
            ADD_FAILURE() << "the keys reach " << (Input::KeyScreen() ? Input::KeyScreen()->Path() : "nothing");
            continue;
        }
        ++checked;
        std::vector<Object*> order = Input::FocusOrder();
        if (order.empty()) {
            without.push_back(screen->Path());
            continue;
        }
        Object* first = Input::Focused();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->ActiveInHierarchy());
        EXPECT_NE(std::find(order.begin(), order.end(), first), order.end());
        Input::KeyDown(Key::Tab);  // shows it where it starts
        EXPECT_EQ(Input::Focused(), first);
        std::set<Object*> seen;
        for (size_t i = 0; i < order.size(); ++i) {
            seen.insert(Input::Focused());
            Input::KeyDown(Key::Tab);
        }
        EXPECT_EQ(seen.size(), order.size());
        EXPECT_EQ(Input::Focused(), first);
    }
    EXPECT_EQ(checked, screens.size());
    for (const std::string& path : without)
        ADD_FAILURE() << path << " has nothing the focus can rest on";
}

}  // namespace
}  // namespace tl
