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
#include "platform/TestDriver.h"
#include "platform/Ui.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

using testing_scene::RunFrames;
using testing_scene::SceneFixture;

class FocusScreens : public SceneFixture {
protected:
    // The shipped main scene, past its first frames.
    void LoadMain() {
        Resources::SetDirectories(Resources::DefaultDirectories());
        SceneManager::SetBuilder([](const std::string& name) { return Layout::BuildScene(name); });
        Prefs::SetInt(PrefKeys::GdprAccept, 1);
        Load("Main");
        RunFrames(30);
    }
};

bool IsAncestorOf(const Object* a, const Object* o) {
    for (const Object* at = o; at; at = at->Parent())
        if (at == a)
            return true;
    return false;
}

TEST_F(FocusScreens, EachScreenStartsOnOneOfItsControlsAndTabReachesEveryOneOnce) {
    LoadMain();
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

// A question's focus starts on its first answer shown: also when the
// fifty-fifty has hidden the first one, and not on the pause or a hint.
TEST_F(FocusScreens, AQuestionWithItsFirstAnswersHiddenStartsOnTheFirstAnswerLeft) {
    LoadMain();
    struct Case {
        const char* screen;  // what takes the keys
        const char* shows;   // what holds the answers
        const char* answer;  // the answers' field, less its number
    };
    const Case cases[] = {
        {"ModeClassicManager.gameScreen", "ModeClassicManager.gameScreen", "ModeClassicManager.buttonAnswer_"},
        {"TopLeagueQuestionManager.gameScreen", "TopLeagueQuestionManager.gameScreen",
         "TopLeagueQuestionManager.answerObj_"},
        {"TournamentAnswerManager.pauseObj", "TournamentManager.gameScreen", "TournamentAnswerManager.answerObj_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        std::string error;
        Object* screen = TestDriver::ResolveTarget(c.screen, error);
        Object* shows = TestDriver::ResolveTarget(c.shows, error);
        ASSERT_TRUE(screen && shows) << error;
        for (Object* other : Input::KeyScreens())
            if (!IsAncestorOf(other, screen))
                other->Hide();
        for (Object* o : {screen, shows})
            for (Object* at = o; at; at = at->Parent()) {
                at->Show();
                if (auto* canvas = at->Get<Canvas>())
                    canvas->blocksInput = false;
            }
        Object* answers[4] = {};
        for (int n = 0; n < 4; ++n) {
            answers[n] = TestDriver::ResolveTarget(c.answer + std::to_string(n + 1), error);
            ASSERT_NE(answers[n], nullptr) << error;
            answers[n]->Show();
            answers[n]->Get<Button>()->interactable = true;
        }
        RunFrames(1);
        Input::Reset();
        ASSERT_EQ(Input::KeyScreen(), screen);
        EXPECT_EQ(Input::Focused(), answers[0]);
        // Hidden as the fifty-fifty hides them: the first and then the second too.
        for (int hidden = 1; hidden <= 2; ++hidden) {
            answers[hidden - 1]->Hide();
            RunFrames(1);
            EXPECT_EQ(Input::Focused(), answers[hidden]) << "with " << hidden << " hidden";
        }
    }
}

}  // namespace
}  // namespace tl
