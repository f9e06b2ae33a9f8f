// The question pieces every mode shares, on two made-up screens in one scene:
// each board works on its own screen's objects only, and what differs
// between the modes' hints is data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Params.h"
#include "core/PrefKeys.h"
#include "modes/questions/AnswerBoard.h"
#include "modes/questions/Hints.h"
#include "platform/Clock.h"
#include "platform/Controller.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace tl {

// A mode's screen in a few lines: its own board and hint buttons.
class PieceModeA : public Controller {
    TL_CLASS(PieceModeA)
public:
    AnswerBoard answers;
    HintButtons hints{ClassicHints};

protected:
    void OnCreate() override {
        auto bind = [this](auto& ref, const std::string& name) { Bind(ref, name); };
        answers.BindAnswers(bind);
        answers.BindTexts(bind);
        answers.BindVerdict(bind);
        hints.BindFifty(bind);
        hints.BindExpert(bind);
        hints.BindFaces(bind);
    }
};
TL_CONTROLLER(PieceModeA)

class PieceModeB : public PieceModeA {
    TL_CLASS(PieceModeB)
};
TL_CONTROLLER(PieceModeB)

namespace {

// One screen of mode `M`; both screens' pictures carry the same tag.
std::string ScreenLayout(const std::string& m) {
    std::string s = "object Screen" + m + "\n  rect stretch\n";
    s += "  object Photo tag=Photo\n    rect anchor=top pos=0,400 size=600,600\n    bind " + m +
         ".photoAnim\n"
         "    clip correct dur=0.5 scale=1,1.1\n    clip wrong dur=0.5 scale=1,0.9\n    clip idle dur=0.2 scale=1,1\n";
    s += "  object Plashka hidden\n    rect anchor=top pos=0,800 size=800,200\n    bind " + m + ".plashka\n";
    s += "    object Ribbon\n      rect stretch\n      image ui/verdict_correct\n      bind " + m + ".plashkaSprite\n";
    s += "    object Text\n      rect stretch\n      text \"\"\n      bind " + m + ".plashkaText\n";
    s += "  object FxCorrect hidden\n    rect stretch\n    bind " + m + ".fxCorrect\n";
    s += "  object FxWrong hidden\n    rect stretch\n    bind " + m + ".fxWrong\n";
    for (int k = 1; k <= 4; ++k) {
        const std::string n = std::to_string(k);
        s += "  object Answer_" + n + "\n    rect anchor=top pos=0," + std::to_string(1100 + 150 * k) +
             " size=900,140\n    button on=" + m + ".ChooseAnswer_" + n + "\n    bind " + m + ".answerObj_" + n +
             "\n    object Face\n      rect stretch\n      image ui/answer_neutral\n      bind " + m + ".answerImg_" +
             n + "\n    object Tick hidden\n      rect stretch\n      bind " + m + ".answerTick_" + n +
             "\n    object Cross hidden\n      rect stretch\n      bind " + m + ".answerCross_" + n +
             "\n    object Label\n      rect stretch\n      text \"\"\n      bind " + m + ".answer_" + n + "\n";
    }
    for (const char* name : {"hintObj", "joeObj"})
        s += std::string("  object ") + name + "\n    rect anchor=top pos=0,200 size=150,150\n    button on=" + m +
             ".Nothing\n    bind " + m + "." + name + "\n";
    s += "  object FiftyPrice\n    rect anchor=top pos=0,200 size=150,150\n    text \"\"\n    bind " + m +
         ".fiftyPrice\n";
    for (const char* name : {"lampObj", "coinsObj", "hintFx", "joePopup"})
        s += std::string("  object ") + name + "\n    rect anchor=top pos=0,200 size=150,150\n    bind " + m + "." +
             name + "\n";
    s += "  object JoeText\n    rect anchor=top pos=0,200 size=150,150\n    text \"\"\n    bind " + m + ".joeText\n";
    for (const char* name : {"joeFace", "joePopupFace"})
        s += std::string("  object ") + name +
             "\n    rect anchor=top pos=0,200 size=150,150\n    image ui/expert\n    bind " + m + "." + name + "\n";
    return s;
}

class QuestionPieces : public testing::Test {
protected:
    void SetUp() override {
        Params::ResetToInitial();
        Prefs::DeleteAll();
        Scheduler::Clear();
        Log::ClearMemory();
        Random::Seed(11);
        _scene = std::make_unique<Scene>("Pieces");
        ASSERT_EQ(Layout::Parse(ScreenLayout("PieceModeA") + ScreenLayout("PieceModeB"), "pieces.layout",
                                _scene->Root(), _scene.get()),
                  0);
        Object* managers = _scene->Root()->AddChild("Managers");
        a = managers->AddComponent<PieceModeA>();
        b = managers->AddComponent<PieceModeB>();
        a->Start();
        b->Start();
    }
    void TearDown() override {
        _scene.reset();
        Scheduler::Clear();
        Params::ResetToInitial();
        Prefs::DeleteAll();
    }
    void Run(double seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) {
            GameClock::BeginFrame(1.0 / 60);
            Scheduler::RunDue();
        }
    }
    static int Effects(PieceModeA* m) {
        int n = 0;
        for (auto& c : m->answers.photoAnim->GetObject()->Children())
            n += !c->IsDestroyed();
        return n;
    }

    std::unique_ptr<Scene> _scene;
    PieceModeA* a = nullptr;
    PieceModeA* b = nullptr;
};

TEST_F(QuestionPieces, EachBoardWorksOnItsOwnScreen) {
    EXPECT_FALSE(Log::Contains("no object bound to PieceMode"));
    ASSERT_NE(a->answers.photoAnim, b->answers.photoAnim);
    b->answers.Fill({"w", "x", "y", "z"});
    b->answers.ShowLook(2, AnswerBoard::Look::Wrong);
    b->answers.ShowVerdict(AnswerBoard::Verdict::Wrong, *b);
    EXPECT_EQ(Effects(b), 1);
    EXPECT_EQ(Effects(a), 0);
    EXPECT_TRUE(b->answers.plashka->ActiveSelf());
    EXPECT_FALSE(a->answers.plashka->ActiveSelf());
    EXPECT_EQ(b->answers.photoAnim->Playing(), "wrong");
    EXPECT_EQ(a->answers.photoAnim->Playing(), "");
    EXPECT_EQ(b->answers.slots[2].img->picture, b->answers.wrongSprite);
    EXPECT_EQ(a->answers.slots[2].img->picture, a->answers.defaultSprite);
    EXPECT_EQ(a->answers.TextOf(0), "");
    EXPECT_EQ(b->answers.TextOf(0), "w");
    Run(0.5);
    EXPECT_EQ(b->answers.photoAnim->Playing(), "idle");
    Run(2.6);
    EXPECT_EQ(Effects(b), 0);
    b->answers.Restore();
    EXPECT_FALSE(b->answers.plashka->ActiveSelf());
    EXPECT_EQ(b->answers.slots[2].img->picture, b->answers.defaultSprite);
}

// A judged answer is told by its mark as well as by its colour: a tick on
// the right one (tapped, or lit when the question is lost), a cross on a
// wrong one, none while open; on its own screen's buttons only.
TEST_F(QuestionPieces, AJudgedAnswerCarriesItsMark) {
    struct Case {
        AnswerBoard::Look look;
        bool tick, cross;
    };
    const Case cases[] = {
        {AnswerBoard::Look::Right, true, false},
        {AnswerBoard::Look::Wrong, false, true},
        {AnswerBoard::Look::Revealed, true, false},
        {AnswerBoard::Look::Neutral, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.look));
        b->answers.ShowLook(1, c.look);
        EXPECT_EQ(b->answers.slots[1].tick->ActiveSelf(), c.tick);
        EXPECT_EQ(b->answers.slots[1].cross->ActiveSelf(), c.cross);
        EXPECT_FALSE(a->answers.slots[1].tick->ActiveSelf());
        EXPECT_FALSE(a->answers.slots[1].cross->ActiveSelf());
        EXPECT_FALSE(b->answers.slots[0].tick->ActiveSelf());
    }
    b->answers.ShowLook(0, AnswerBoard::Look::Wrong);
    b->answers.ShowLook(3, AnswerBoard::Look::Right);
    b->answers.Restore();
    for (const AnswerBoard::Slot& slot : b->answers.slots) {
        EXPECT_FALSE(slot.tick->ActiveSelf());
        EXPECT_FALSE(slot.cross->ActiveSelf());
    }
}

// A hint button the coins do not reach looks greyed and still says what it
// costs, in figures: the fifty-fifty's coin face and the expert, by the
// mode's rules.
TEST_F(QuestionPieces, AGreyedHintStillSaysItsPrice) {
    for (const HintRules* rules : {&ClassicHints, &TournamentHints, &TopLeagueHints}) {
        a->hints.rules = *rules;
        a->hints.joePrice = a->hints.joeText;  // a label to show the expert's price on
        Params::hints = 0;
        Params::money = 0;
        a->hints.CheckHints();
        a->hints.ShowAffordability();
        EXPECT_TRUE(a->hints.coinsObj->ActiveSelf());
        EXPECT_FALSE(a->hints.lampObj->ActiveSelf());
        EXPECT_NE(a->hints.hintObj->pose.tint, Color::White());
        ASSERT_NE(a->hints.fiftyPrice, nullptr);
        EXPECT_TRUE(a->hints.fiftyPrice->GetObject()->ActiveSelf());
        EXPECT_EQ(a->hints.fiftyPrice->text, std::to_string(*rules->fiftyCost));
        EXPECT_EQ(a->hints.joePrice->text, std::to_string(*rules->expertCost));
        Params::money = 1000;
        a->hints.ShowAffordability();
        EXPECT_EQ(a->hints.hintObj->pose.tint, Color::White());
        EXPECT_EQ(a->hints.fiftyPrice->text, std::to_string(*rules->fiftyCost));
    }
}

// The fifty-fifty and the expert by each mode's rules.
TEST_F(QuestionPieces, TheHintRulesDifferOnlyByTheirData) {
    struct Case {
        const char* mode;
        const HintRules* rules;
        bool expertAfterFifty;
        bool expertAfterRestore;
    };
    const Case cases[] = {
        {"classic", &ClassicHints, false, true},
        {"tournament", &TournamentHints, false, false},
        {"top league", &TopLeagueHints, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        a->hints.rules = *c.rules;
        a->answers.Restore();
        a->hints.Restore();
        Show(a->hints.joeObj);
        Params::hints = 0;
        Params::money = 60;
        ASSERT_TRUE(a->hints.HintFifty(1, a->answers));
        EXPECT_EQ(Params::money, 10);
        EXPECT_FALSE(a->hints.hintObj->ActiveSelf());
        EXPECT_EQ(a->hints.joeObj->ActiveSelf(), c.expertAfterFifty);
        EXPECT_TRUE(a->answers.slots[1].obj->ActiveSelf());
        // Too few coins for either: nothing at all.
        EXPECT_FALSE(a->hints.HintFifty(1, a->answers));
        EXPECT_FALSE(a->hints.UseJoe(1, 1, a->answers));
        EXPECT_EQ(Params::money, 10);
        Hide(a->hints.joeObj);
        a->hints.Restore();
        EXPECT_TRUE(a->hints.hintObj->ActiveSelf());
        EXPECT_FALSE(a->hints.hintFx->ActiveSelf());
        EXPECT_EQ(a->hints.joeObj->ActiveSelf(), c.expertAfterRestore);
    }
}

// At a question's start the tournament hides what cannot be paid; owned
// hints keep the fifty-fifty as it was.
TEST_F(QuestionPieces, TheMoneyCheckHidesWhatCannotBePaid) {
    struct Case {
        int hints, money;
        bool fiftyBefore;
        bool fifty, expert;
    };
    const Case cases[] = {
        {0, 49, true, false, true}, {0, 50, false, true, true},  {0, 19, true, false, false},
        {1, 0, true, true, false},  {2, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hints " + std::to_string(c.hints) + " money " + std::to_string(c.money));
        Params::hints = c.hints;
        Params::money = c.money;
        a->hints.hintObj->SetActive(c.fiftyBefore);
        a->hints.CheckMoneyForHints();
        EXPECT_EQ(a->hints.hintObj->ActiveSelf(), c.fifty);
        EXPECT_EQ(a->hints.joeObj->ActiveSelf(), c.expert);
    }
}

// What cannot be paid looks greyed; it still takes the press (which does nothing).
TEST_F(QuestionPieces, WhatCannotBePaidLooksUnavailable) {
    struct Case {
        int hints, money;
        bool fifty, expert;
    };
    const Case cases[] = {{0, 9, false, false}, {0, 20, false, true}, {1, 0, true, false}, {0, 50, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hints " + std::to_string(c.hints) + " money " + std::to_string(c.money));
        Params::hints = c.hints;
        Params::money = c.money;
        a->hints.ShowAffordability();
        EXPECT_EQ(a->hints.hintObj->pose.tint == Color::White(), c.fifty);
        EXPECT_EQ(a->hints.joeObj->pose.tint == Color::White(), c.expert);
    }
}

// The expert of each kind's category, and an answer named from the board.
// The expert asked is the kind's category's, and so is the face shown: each
// of the four has a picture of its own.
TEST_F(QuestionPieces, TheExpertAsksTheKindsCategory) {
    Resources::SetDirectories(Resources::DefaultDirectories());
    a->answers.Fill({"w", "x", "y", "z"});
    struct Case {
        int kind;
        std::string_view key;
    };
    const Case cases[] = {{1, PrefKeys::ExpertPlayers},
                          {6, PrefKeys::ExpertPlayers},
                          {3, PrefKeys::ExpertClubs},
                          {4, PrefKeys::ExpertPuzzle},
                          {9, PrefKeys::ExpertStadium}};
    for (const Case& c : cases) {
        Prefs::DeleteAll();
        Prefs::SetInt(c.key, 6);  // always right
        for (int i = 0; i < 20; ++i) {
            Params::money = 20;
            ASSERT_TRUE(a->hints.UseJoe(c.kind, 2, a->answers));
            EXPECT_EQ(a->hints.joeHint, "y") << "kind " << c.kind;
        }
        EXPECT_EQ(a->hints.joeText->text.back(), 'y');
        a->hints.ShowExpertOf(c.kind);
        const std::string face = "ui/" + std::string(c.key);
        EXPECT_EQ(a->hints.joeFace->picture.path, face);
        EXPECT_EQ(a->hints.joePopupFace->picture.path, face);
        EXPECT_TRUE(Resources::LocatePicture(face)) << face;
    }
}

}  // namespace
}  // namespace tl
