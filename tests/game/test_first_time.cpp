// The first-time cards of the tournament, the Top League and the daily
// puzzle: each shows before its mode's first play, once, whether "Got it" or
// "Skip" ends it, goes on into the mode either way, and leaves the others due.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/FirstTime.h"
#include "core/PrefKeys.h"
#include "menu/MenuManager.h"
#include "menu/TournamentChoiceManager.h"
#include "modes/questions/CoachMarks.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

using testing_scene::RunFrames;
using testing_scene::SceneFixture;

class FirstTimeCards : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Resources::SetDirectories(Resources::DefaultDirectories());
        SceneManager::SetBuilder([](const std::string& name) { return Layout::BuildScene(name); });
        Prefs::SetInt(PrefKeys::GdprAccept, 1);
    }
    static void Start() {
        Load("Main");
        RunFrames(5);
    }
};

TEST_F(FirstTimeCards, EachShowsOnceBeforeItsModeAndGoesOnIntoIt) {
    struct Case {
        FirstTime::Help help;
        const char* start;  // the mode list's button
        const char* text;
        std::function<bool()> opened;  // the mode's first screen shows
    };
    const Case cases[] = {
        {FirstTime::Help::Tournament, "TournamentChoiceManager.ShowChoice", "key_card_tournament",
         [] { return Visible(Find<TournamentChoiceManager>()->choiceScreen); }},
        {FirstTime::Help::TopLeague, "MenuManager.StartTopLeague", "key_card_topleague",
         [] { return Visible(Find<MenuManager>()->canvasTopLeague); }},
        {FirstTime::Help::Daily, "MenuManager.StartDaily", "key_card_daily",
         [] { return Visible(Find<MenuManager>()->canvasDaily); }},
    };
    for (const Case& c : cases)
        for (bool skip : {false, true}) {
            SCOPED_TRACE(std::string(c.start) + (skip ? ", skipped" : ", got it"));
            for (FirstTime::Help h : FirstTime::All)
                Prefs::DeleteKey(FirstTime::Key(h));
            Start();
            ASSERT_TRUE(CallHandler(c.start, {}, false));
            RunFrames(1);
            auto* coach = Find<CoachMarks>();
            ASSERT_TRUE(coach->Showing());
            EXPECT_EQ(coach->markText->text, Localization::Get(c.text));
            EXPECT_FALSE(c.opened());
            EXPECT_TRUE(FirstTime::Due(c.help));
            ASSERT_TRUE(CallHandler(skip ? "CoachMarks.Skip" : "CoachMarks.GotIt", {}, false));
            RunFrames(1);
            EXPECT_FALSE(coach->Showing());
            EXPECT_TRUE(c.opened());
            EXPECT_FALSE(FirstTime::Due(c.help));
            for (FirstTime::Help other : FirstTime::All) {
                if (other != c.help) {
                    EXPECT_TRUE(FirstTime::Due(other));
                }
            }
            // The next play, in a scene built anew, goes straight in.
            Start();
            ASSERT_TRUE(CallHandler(c.start, {}, false));
            RunFrames(1);
            EXPECT_FALSE(Find<CoachMarks>()->Showing());
            EXPECT_TRUE(c.opened());
        }
}

}  // namespace
}  // namespace tl
