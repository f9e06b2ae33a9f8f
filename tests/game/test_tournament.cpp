// The tournament on its real screens with the clock driven by hand: the
// question clock, the six questions and where their right answers go, the
// scoring of both sides, the end of each question, the match results and
// places by round, the final's prize stored at once, and the connection
// check against a closed port and a server that never answers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvParser.h"
#include "data/QuestionTables.h"
#include "economy/Statistics.h"
#include "modes/questions/Decks.h"
#include "modes/questions/QuestionKinds.h"
#include "modes/tournament/Match.h"
#include "modes/tournament/Rounds.h"
#include "modes/tournament/Timer.h"
#include "modes/tournament/TournamentAnswerManager.h"
#include "modes/tournament/TournamentBotManager.h"
#include "modes/tournament/TournamentManager.h"
#include "modes/tournament/TournamentQuestionManager.h"
#include "platform/Audio.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Narration.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/Speech.h"
#include "tests/game/LoopbackPort.h"
#include "tests/game/SourceFiles.h"
#include "tests/game/VirtualTime.h"

namespace tl {
namespace {

using testing_files::ReadSource;

// The tournament canvas as the main scene holds it.
const char* TournamentCanvas =
    "object CanvasTournament\n"
    "  rect stretch\n"
    "  canvas\n"
    "  bind TournamentQuestionManager.canvasUI\n"
    "  include main/tournament_loading.layout\n"
    "  include main/tournament_count.layout\n"
    "  include main/tournament_versus.layout\n"
    "  include main/tournament_game.layout\n"
    "  include main/tournament_result.layout\n"
    "  include main/tournament_won.layout\n"
    "  include main/tournament_noconnection.layout\n"
    "include main/tournament_pause.layout\n";

class Tournament : public testing::Test {
protected:
    void SetUp() override {
        Params::ResetToInitial();
        Prefs::DeleteAll();
        Scheduler::Clear();
        Input::Reset();
        Log::ClearMemory();
        MainThreadQueue::Clear();
        Backend::Set(nullptr);
        Localization::Load(CsvParser::Parse(ReadSource("resources/localization/Localization.csv")));
        Localization::SetLanguage("English");
        LoadQuestionTables(testing_files::ShippedTable);
        Random::Seed(11);
        _savedDirs = Resources::Directories();
        Resources::SetDirectories(Resources::DefaultDirectories());
        _scene = std::make_unique<Scene>("Tournament");
        ASSERT_EQ(Layout::Parse(TournamentCanvas, "tournament", _scene->Root(), _scene.get()), 0);
        Object* managers = _scene->Root()->AddChild("Managers");
        Controller* all[] = {
            _scene->Root()->AddChild("Audio")->AddComponent<AudioManager>(),
            gm = managers->AddComponent<GameManager>(),
            tm = managers->AddComponent<TournamentManager>(),
            qm = managers->AddComponent<TournamentQuestionManager>(),
            am = managers->AddComponent<TournamentAnswerManager>(),
            bot = managers->AddComponent<TournamentBotManager>(),
            timer = managers->AddComponent<Timer>(),
        };
        for (Controller* c : all)
            c->Create();
        for (Controller* c : all)
            c->Start();
    }
    void TearDown() override {
        _scene.reset();
        SceneManager::Shutdown();  // the sound registry outlives scenes
        Resources::SetDirectories(_savedDirs);
        Backend::Set(nullptr);
        Settings::ClearOverrides();
        Scheduler::Clear();
        MainThreadQueue::Clear();
        Input::Reset();
        Params::ResetToInitial();
        Prefs::DeleteAll();
    }
    static void Run(double seconds) { testing_time::RunFrames(seconds); }
    // A question of the match on the screen, its countdown started.
    void LiveQuestion(int number) {
        qm->StartQuestion(number);
        Run(TournamentQuestionManager::WaitBeforeCountdown);
    }
    static bool Played(std::string_view sound) {
        for (const std::string& s : Audio::Played())
            if (s == sound)
                return true;
        return false;
    }
    bool Blocked() const { return qm->canvasUI->blocksInput; }
    std::string Answer(int slot) const { return qm->AnswerTexts()[size_t(slot)]->text; }

    std::unique_ptr<Scene> _scene;
    std::vector<std::string> _savedDirs;
    GameManager* gm = nullptr;
    TournamentManager* tm = nullptr;
    TournamentQuestionManager* qm = nullptr;
    TournamentAnswerManager* am = nullptr;
    TournamentBotManager* bot = nullptr;
    Timer* timer = nullptr;
};

TEST_F(Tournament, EveryReferenceIsBoundInTheLayouts) {
    for (Controller* c : std::initializer_list<Controller*>{tm, qm, am, bot, timer})
        for (const std::string& name : c->ReferenceNames())
            EXPECT_FALSE(Log::Contains("no object bound to " + std::string(c->ClassName()) + "." + name))
                << c->ClassName() << "." << name;
    ASSERT_EQ(tm->botNames.size(), 220u);
    ASSERT_EQ(tm->botFlags.size(), 220u);
    EXPECT_EQ(tm->botNames[0], "Ivan Horvat");
    EXPECT_EQ(tm->botFlags[0].path, "flags/hr");
}

// ---- The question clock ----

// Read aloud, the clock says its seconds left at 5 and 3, on either clock.
TEST_F(Tournament, NarrationSaysTheSecondsLeftAtFiveAndThree) {
    auto service = std::make_unique<RecordingSpeech>();
    RecordingSpeech* speech = service.get();
    Speech::Set(std::move(service));
    Narration::Reset();
    Narration::SetEnabled(true);
    Params::tournamentQuestion = 2;
    timer->ResetTimer();
    timer->StartTimer();
    std::vector<std::string> said;
    for (int s = 0; s < 10; ++s) {
        Run(1.0);
        Narration::EndFrame();
        if (!speech->said.empty())
            said.push_back(speech->said.back().text);
        speech->said.clear();
    }
    EXPECT_EQ(said, (std::vector<std::string>{"5", "3"}));
    Narration::Reset();
    Speech::Set(nullptr);
}

TEST_F(Tournament, TheClockRunsDownAndClosesTheQuestionOnce) {
    Params::tournamentQuestion = 2;
    timer->timerCircle->fillAmount = 0.3f;
    timer->ResetTimer();
    EXPECT_EQ(timer->time, 10);
    EXPECT_EQ(timer->timer->text, "10");
    EXPECT_FLOAT_EQ(timer->timerCircle->fillAmount, 0.3f) << "a reset alone leaves the ring";
    timer->StartTimer();
    EXPECT_FLOAT_EQ(timer->timerCircle->fillAmount, 1);
    Run(1.0);
    EXPECT_EQ(timer->timer->text, "9");
    EXPECT_NEAR(timer->timerCircle->fillAmount, 0.9f, 1e-4);
    EXPECT_FALSE(Blocked());
    Run(8.9);
    EXPECT_EQ(timer->time, 1);
    EXPECT_FALSE(Blocked());
    Run(0.2);
    EXPECT_EQ(timer->time, 0);
    EXPECT_EQ(timer->timer->text, "0");
    EXPECT_NEAR(timer->timerCircle->fillAmount, 0, 1e-4);
    EXPECT_TRUE(Blocked()) << "input is blocked the moment the time is up";
    // NextRound ran once: the next question comes 3 seconds later, and only one.
    Run(3.0);
    EXPECT_EQ(Params::tournamentQuestion, 3);
    Run(20);
    EXPECT_EQ(Params::tournamentQuestion, 4) << "question 3's own clock ends it, nothing else";
}

// ---- The questions ----

// Over many seeded draws: the award and national-team questions never put the
// right answer in the third slot, the picture questions use all four, and the
// four slots always come from four rows (and in fact kinds hold the right
// text once).
TEST_F(Tournament, TheRightAnswerGoesWhereEachQuestionAllows) {
    constexpr int Draws = 3000;
    for (int number = 1; number <= 6; ++number) {
        int kind = TournamentQuestionManager::Kinds[size_t(number - 1)];
        bool fact = kind == 6 || kind == 9 || kind == 11;
        std::map<int, int> slots;
        for (int i = 0; i < Draws; ++i) {
            qm->Prepare(kind);
            ASSERT_EQ(Params::currentMode, kind);
            int right = Params::correctTournamentAnswer;
            ++slots[right];
            std::set<int> rows = {qm->index1, qm->index2, qm->index3, qm->index4};
            ASSERT_EQ(rows.size(), 4u) << "question " << number;
            if (fact) {
                int same = 0;
                for (int s = 0; s < 4; ++s)
                    same += Answer(s) == Answer(right);
                ASSERT_EQ(same, 1) << "question " << number;
            }
        }
        for (int s = 0; s < 4; ++s) {
            if (fact && s == 2) {
                EXPECT_EQ(slots[s], 0) << "question " << number;
            } else {
                EXPECT_NEAR(double(slots[s]) / Draws, fact ? 1.0 / 3 : 0.25, 0.035)
                    << "question " << number << " slot " << s;
            }
        }
    }
}

TEST_F(Tournament, EachQuestionShowsItsKindAndCounter) {
    struct Case {
        int number;
        const char* key;
        bool year;
    } cases[] = {
        {1, "key_guess_player", false}, {2, "key_guess_club", false}, {3, "key_national", false},
        {4, "key_guess_player", false}, {5, "key_golden_ball", true}, {6, "key_uefa", true},
    };
    Params::tournamentBotName = "Ivan Horvat";
    Params::tournamentBotFlag = 0;
    for (const Case& c : cases) {
        qm->StartQuestion(c.number);
        EXPECT_EQ(Params::tournamentQuestion, c.number);
        // The European cup's seasons from 1992/93 on are the Champions League's.
        const bool renamed = c.number == 6 && qm->questionText2->text.compare(0, 4, "1992") >= 0;
        EXPECT_EQ(qm->questionText->key, renamed ? "key_uefa_cl" : c.key);
        EXPECT_EQ(qm->roundText->text, "Question " + std::to_string(c.number));
        if (c.year) {
            EXPECT_TRUE(qm->questionText2Obj->ActiveSelf()) << c.number;
        }
    }
    EXPECT_EQ(qm->botName->text, "Ivan Horvat");
    EXPECT_EQ(qm->botFlag->picture.path, "flags/hr");
}

// A timed match asks nothing told apart by colours alone: none of its six
// questions is a kit (whatever the classic mode's kit setting says), and a
// kit asked for by name shows nothing.
TEST_F(Tournament, NoQuestionOfAMatchIsAKit) {
    const QuestionKind* kit = FindKind(KitKind);
    ASSERT_NE(kit, nullptr);
    for (bool kitsLeftOut : {false, true}) {
        Decks::LeaveOut(KitKind, kitsLeftOut);
        for (int number = 1; number <= Match::Questions; ++number) {
            SCOPED_TRACE(testing::Message() << "question " << number << (kitsLeftOut ? ", kits left out" : ""));
            qm->StartQuestion(number);
            EXPECT_NE(Params::currentMode, KitKind);
            EXPECT_NE(qm->questionText->key, kit->questionKey);
            for (const Picture& kitPicture : gm->*(kit->pictures))
                ASSERT_NE(qm->questionImage->picture.path, kitPicture.path);
        }
    }
    Decks::LeaveOut(KitKind, false);
    Params::currentMode = 1;
    qm->Prepare(KitKind);
    EXPECT_EQ(Params::currentMode, 1);
    EXPECT_TRUE(Log::Contains("Tournament: no kit questions"));
}

TEST_F(Tournament, TapsWaitForTheCountdown) {
    Show(tm->gameScreen);
    qm->CanvasBlock();  // as the count screen leaves it
    qm->StartQuestion(1);
    Object* right = am->answers.slots[size_t(Params::correctTournamentAnswer)].obj;
    Run(4.4);
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(Input::WhyNotTappable(right).empty());
    EXPECT_FALSE(Params::playerAnswered);
    Run(0.2);
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(Input::WhyNotTappable(right).empty());
}

TEST_F(Tournament, TheHintButtonsFollowTheCoins) {
    struct Case {
        int money, hints;
        bool fifty, expert;
    } cases[] = {{49, 0, false, true}, {50, 0, true, true}, {19, 0, false, false}, {0, 2, true, false}};
    for (const Case& c : cases) {
        Params::money = c.money;
        Params::hints = c.hints;
        Show(qm->hintObj);
        qm->StartQuestion(1);
        EXPECT_EQ(qm->hintObj->ActiveSelf(), c.fifty) << c.money << " coins, " << c.hints << " hints";
        EXPECT_EQ(qm->joeObj->ActiveSelf(), c.expert) << c.money << " coins";
    }
}

// ---- Scoring and the end of a question ----

TEST_F(Tournament, ARightTapScoresTheSecondsLeftPlusTen) {
    LiveQuestion(1);
    Params::tournamentBotAnswered = true;  // the opponent was quicker
    Run(3.0);
    EXPECT_EQ(timer->time, 7);
    am->ChooseAnswer(Params::correctTournamentAnswer);
    EXPECT_FLOAT_EQ(Params::tournamentPlayerScore, 17);
    EXPECT_EQ(am->playerScoreText->text, "17");
    EXPECT_EQ(timer->time, 7) << "the tap stops the clock";
    EXPECT_TRUE(Blocked());
    EXPECT_TRUE(am->answers.plashka->ActiveSelf());
    EXPECT_EQ(am->answers.plashkaText->key, "key_correct");
    // The verdict's effect goes into this screen's own picture.
    Object* photo = am->answers.photoAnim->GetObject();
    ASSERT_EQ(photo->name, "Photo");
    ASSERT_EQ(photo->Parent()->name, "TournamentGame");
    int effects = 0;
    for (auto& child : photo->Children())
        effects += child->name == "FxCorrect";
    EXPECT_EQ(effects, 1);
    // The light bar runs to 17/120 first, the main one follows.
    Run(0.3);
    EXPECT_NEAR(am->progressBarBg->fillAmount, 17.0f / 120, 0.011f);
    Run(1.0);
    EXPECT_NEAR(am->progressBar->fillAmount, 17.0f / 120, 0.011f);
    // The next question 3 seconds after this, the later answer.
    Run(1.6);
    EXPECT_EQ(Params::tournamentQuestion, 1);
    Run(0.2);
    EXPECT_EQ(Params::tournamentQuestion, 2);
    EXPECT_FALSE(Params::playerAnswered);
    EXPECT_FALSE(am->answers.plashka->ActiveSelf());
}

TEST_F(Tournament, AWrongTapScoresNothingAndReddensTheBar) {
    LiveQuestion(1);
    am->ChooseAnswer((Params::correctTournamentAnswer + 1) % 4);
    EXPECT_FLOAT_EQ(Params::tournamentPlayerScore, 0);
    EXPECT_EQ(am->progressBar->color, am->redColor);
    EXPECT_EQ(am->answers.plashkaText->key, "key_wrong");
    // The opponent's answer ends the question; the bars are green again after the pause.
    Run(4.0);
    EXPECT_TRUE(Params::tournamentBotAnswered);
    Run(3.1);
    EXPECT_EQ(Params::tournamentQuestion, 2);
    EXPECT_EQ(am->progressBar->color, am->greenColor);
    EXPECT_EQ(am->progressBarBot->color, am->greenColor);
}

// A question lost by a wrong tap or by the end of its time lights its right
// answer 0.2 s later, until the pause after it is over; a right tap lights
// nothing more. The cases follow one another through a match.
TEST_F(Tournament, ALostQuestionLightsItsRightAnswer) {
    struct Case {
        const char* name;
        int tap;  // slots after the right one; -1 for no tap
        bool lit;
    };
    const Case cases[] = {
        {"wrong tap", 1, true},
        {"out of time", -1, true},
        {"right tap", 0, false},
    };
    LiveQuestion(1);
    for (const Case& c : cases) {
        const int number = Params::tournamentQuestion;
        const int right = Params::correctTournamentAnswer;
        const Image* face = am->answers.slots[size_t(right)].img;
        if (c.tap >= 0) {
            am->ChooseAnswer((right + c.tap) % 4);
        } else {
            Run(9.95);
            EXPECT_EQ(face->picture, am->answers.defaultSprite) << c.name;
            Run(0.1);
        }
        const Picture& tapped = c.tap == 0 ? am->answers.correctSprite : am->answers.defaultSprite;
        // The time ran out a frame or two into the last step.
        Run(c.tap >= 0 ? 0.15 : 0.1);
        EXPECT_EQ(face->picture, tapped) << c.name;
        Run(0.1);
        EXPECT_EQ(face->picture, c.lit ? am->answers.correctSprite : tapped) << c.name;
        if (c.lit) {
            EXPECT_EQ(face->color, Color::White(0.9f)) << c.name;
        }
        // Still lit well into the pause (the opponent answers within 4 s).
        Run(1.6);
        EXPECT_EQ(Params::tournamentQuestion, number) << c.name;
        EXPECT_EQ(face->picture, c.lit ? am->answers.correctSprite : tapped) << c.name;
        // The next question starts neutral.
        for (int frame = 0; frame < 600 && Params::tournamentQuestion == number; ++frame)
            Run(1.0 / 60);
        ASSERT_EQ(Params::tournamentQuestion, number + 1) << c.name;
        for (const auto& slot : am->answers.slots)
            EXPECT_EQ(slot.img->picture, am->answers.defaultSprite) << c.name;
        Run(TournamentQuestionManager::WaitBeforeCountdown);
    }
}

TEST_F(Tournament, NoAnswerEndsTheQuestionAtZero) {
    LiveQuestion(6);
    Run(9.9);
    EXPECT_EQ(tm->resultScreen->ActiveSelf(), false);
    Run(0.2);
    EXPECT_FLOAT_EQ(Params::tournamentPlayerScore, 0);
    // After question 6 the result follows 3 seconds later, once.
    Run(2.7);
    EXPECT_FALSE(tm->resultScreen->ActiveSelf());
    Run(0.4);
    EXPECT_TRUE(tm->resultScreen->ActiveSelf());
    EXPECT_FALSE(Blocked());
}

// A decided match runs on to its result: its pause goes, and opens nothing.
TEST_F(Tournament, TheLastQuestionEndedTakesThePauseAway) {
    tm->ShowGameScreen();
    EXPECT_TRUE(am->pauseObj->ActiveSelf());
    LiveQuestion(6);
    Run(10.1);
    EXPECT_FALSE(am->pauseObj->ActiveSelf());
    am->Pause();
    Run(3.1);
    EXPECT_TRUE(tm->resultScreen->ActiveSelf());
}

// ---- The opponent ----

TEST_F(Tournament, TheOpponentsAccuracyFollowsTheRoundAndQuestion) {
    struct Case {
        int round, question;
        double rate;
    } cases[] = {{3, 1, 1.0},  {4, 2, 1.0},       {5, 1, 1.0},      {1, 4, 0.51},
                 {2, 4, 0.51}, {1, 1, 51.0 / 55}, {5, 6, 51.0 / 75}};
    constexpr int Tries = 4000;
    for (const Case& c : cases) {
        Params::tournamentRound = c.round;
        Params::tournamentQuestion = c.question;
        int right = 0;
        for (int i = 0; i < Tries; ++i) {
            int before = Params::tournamentBotScore;
            bot->BotAnswer();
            right += Params::tournamentBotScore > before;
        }
        if (c.rate == 1.0) {
            EXPECT_EQ(right, Tries) << "round " << c.round << " question " << c.question;
        } else {
            EXPECT_NEAR(double(right) / Tries, c.rate, 0.025) << "round " << c.round << " question " << c.question;
        }
    }
}

// The round table decides what follows from the round reached: the offer
// on the menu after a tournament that ended there (none after the first
// round, offer 4 after rounds 2 and 3, offer 5 after round 4 and the final)
// and whether the opponent is a sharp one; no row outside rounds 1 to 5.
TEST_F(Tournament, TheRoundTableNamesTheOfferAfterAndTheOpponent) {
    struct Case {
        int round, offerAfter;
        bool sharpOpponent;
    } cases[] = {{1, 0, false}, {2, 4, false}, {3, 4, true}, {4, 5, true}, {5, 5, true}};
    for (const Case& c : cases) {
        const Rounds::Round* row = Rounds::Find(c.round);
        ASSERT_NE(row, nullptr) << c.round;
        EXPECT_EQ(row->offerAfter, c.offerAfter) << c.round;
        EXPECT_EQ(row->sharpOpponent, c.sharpOpponent) << c.round;
        EXPECT_EQ(Rounds::IsFinal(*row), c.round == 5) << c.round;
    }
    for (int outside : {0, 6, -1})
        EXPECT_EQ(Rounds::Find(outside), nullptr) << outside;
}

// The opponent answers on the running clock: 3 seconds in it scores 15 to
// 17, even when the player's tap stopped the clock at 10 seconds left.
TEST_F(Tournament, TheOpponentScoresTheSecondsReallyLeft) {
    Params::tournamentRound = 3;  // right on question 1 for sure
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        Params::tournamentBotScore = 0;
        Params::playerAnswered = false;
        timer->ResetTimer();
        timer->StartTimer();
        Params::tournamentQuestion = 1;
        if (i % 2)
            timer->StopTimer();  // the player answered at once
        Run(3.0);
        bot->BotAnswer();
        seen.insert(Params::tournamentBotScore);
        EXPECT_GE(Params::tournamentBotScore, 15);
        EXPECT_LE(Params::tournamentBotScore, 17);
        timer->StopTimer();
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(bot->botScoresText->text, std::to_string(Params::tournamentBotScore));
}

// ---- The relaxed clock ----

// A question's clock, ranked and relaxed: the whole time shows from the
// question's start, the ring empties evenly, and the question closes when
// the whole time has run out, not before.
// Each case a fixture of its own: ranked and relaxed.
struct TournamentPace : Tournament, testing::WithParamInterface<bool> {};

TEST_P(TournamentPace, TheClockRunsItsWholeTime) {
    const bool relaxed = GetParam();
    const int seconds = relaxed ? 30 : 10;
    Params::tournamentRelaxed = relaxed;
    Params::tournamentBotAnswered = true;  // the opponent keeps out of it
    qm->StartQuestion(1);
    EXPECT_EQ(timer->timer->text, std::to_string(seconds)) << "the whole time while the question waits";
    Run(TournamentQuestionManager::WaitBeforeCountdown);
    EXPECT_EQ(timer->time, seconds);
    Run(1.0);
    EXPECT_EQ(timer->timer->text, std::to_string(seconds - 1));
    EXPECT_NEAR(timer->timerCircle->fillAmount, float(seconds - 1) / float(seconds), 1e-4);
    Run(seconds - 1.1);
    EXPECT_EQ(timer->time, 1);
    EXPECT_FALSE(Blocked());
    Run(0.2);
    EXPECT_EQ(timer->time, 0);
    EXPECT_NEAR(timer->timerCircle->fillAmount, 0, 1e-4);
    EXPECT_TRUE(Blocked()) << "closed when the whole time is up";
    Run(TournamentAnswerManager::PauseAfterQuestion);
    EXPECT_EQ(Params::tournamentQuestion, 2);
    EXPECT_EQ(timer->timer->text, std::to_string(seconds)) << "the next question has the same clock";
}

// The same opponents on the relaxed clock answer three times as late, and
// their points count the seconds left a third: the ranked points of the
// same moment. Round 3's opponent is sure of question 1.
TEST_F(Tournament, ARelaxedOpponentAnswersThreeTimesAsLate) {
    struct Case {
        bool relaxed;
        int after;         // seconds after the clock's start
        int fewest, most;  // points: 8 to 10 plus the seconds left's
    } cases[] = {{false, 2, 16, 18}, {false, 3, 15, 17}, {false, 4, 14, 16},
                 {true, 6, 16, 18},  {true, 9, 15, 17},  {true, 12, 14, 16}};
    Params::tournamentRound = 3;
    Params::tournamentQuestion = 1;
    for (bool relaxed : {false, true}) {
        SCOPED_TRACE(relaxed ? "relaxed" : "ranked");
        Params::tournamentRelaxed = relaxed;
        std::map<int, std::set<int>> pointsAfter;  // seconds -> the points seen
        for (int i = 0; i < 90; ++i) {
            Params::tournamentBotScore = 0;
            Params::tournamentBotAnswered = false;
            Params::playerAnswered = false;
            timer->ResetTimer();
            timer->StartTimer();
            bot->BotChooseAnswer();
            int frames = 0;
            while (!Params::tournamentBotAnswered && frames < 60 * 40) {
                testing_time::RunFrames(1.0 / 60);
                ++frames;
            }
            pointsAfter[int(std::lround(frames / 60.0))].insert(Params::tournamentBotScore);
            timer->StopTimer();
        }
        std::set<int> delays;
        for (const Case& c : cases)
            if (c.relaxed == relaxed) {
                delays.insert(c.after);
                ASSERT_TRUE(pointsAfter.count(c.after)) << "never answered after " << c.after << " s";
                EXPECT_EQ(*pointsAfter[c.after].begin(), c.fewest) << "after " << c.after << " s";
                EXPECT_EQ(*pointsAfter[c.after].rbegin(), c.most) << "after " << c.after << " s";
            }
        std::set<int> seen;
        for (auto& [after, points] : pointsAfter)
            seen.insert(after);
        EXPECT_EQ(seen, delays) << "no other answer times";
    }
}

// A right answer's points on either clock: the seconds left a third on the
// relaxed one (a started third counts whole, as a started second does on
// the ranked clock), so both score in the same range.
TEST_F(Tournament, RelaxedPointsAreTheRankedRange) {
    struct Case {
        int left, points;
    } relaxed[] = {{30, 10}, {29, 10}, {28, 10}, {27, 9}, {15, 5}, {4, 2}, {3, 1}, {1, 1}, {0, 0}};
    for (const Case& c : relaxed)
        EXPECT_EQ(Match::Relaxed.ClockPoints(c.left), c.points) << c.left << " s left";
    for (int left = 0; left <= Match::Ranked.seconds; ++left)
        EXPECT_EQ(Match::Ranked.ClockPoints(left), left);
    // And as the player taps, with 30, 15 and 3 seconds left; each question
    // starts by itself after the one before.
    Params::tournamentRelaxed = true;
    LiveQuestion(1);
    for (const Case& c : {Case{30, 10}, Case{15, 5}, Case{3, 1}}) {
        SCOPED_TRACE(std::to_string(c.left) + " s left");
        Params::tournamentPlayerScore = 0;
        Params::tournamentBotAnswered = true;  // the opponent was quicker
        Run(Match::Relaxed.seconds - c.left + 0.1);
        ASSERT_EQ(timer->time, c.left);
        am->ChooseAnswer(Params::correctTournamentAnswer);
        EXPECT_FLOAT_EQ(Params::tournamentPlayerScore, float(c.points + Match::RightAnswerPoints));
        Run(TournamentAnswerManager::PauseAfterQuestion + TournamentQuestionManager::WaitBeforeCountdown);
    }
    // With none left the question closes unanswered: no points.
    Params::tournamentPlayerScore = 0;
    Run(Match::Relaxed.seconds + 0.1);
    EXPECT_TRUE(Blocked());
    EXPECT_FLOAT_EQ(Params::tournamentPlayerScore, 0);
}

// A relaxed final pays what a ranked one pays (the coins, the task's step)
// and counts in its own statistics; only a ranked final raises the wins the
// leaderboard shows.
TEST_P(TournamentPace, AFinalPaysTheSameOnEitherClock) {
    const bool relaxed = GetParam();
    Prefs::SetInt(PrefKeys::TournamentWins, 2);
    Params::money = 15;
    Params::tournamentRelaxed = relaxed;
    Params::tournamentRound = 5;
    tm->ShowGameScreen();
    EXPECT_EQ(TournamentManager::StatisticsTable(), relaxed ? Statistics::Table::Relaxed : Statistics::Table::Ranked);
    // Won when its last question ends.
    Params::tournamentQuestion = Match::Questions;
    Params::tournamentPlayerScore = 60;
    Params::tournamentBotScore = 40;
    am->NextRound();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Money, 0), 215);
    EXPECT_EQ(Params::money, 215);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::ProgressTask_2, 0), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TournamentWins, 0), relaxed ? 2 : 3) << "the leaderboard's wins";
    Statistics::Snapshot counted = Statistics::Read();
    EXPECT_EQ(counted.ranked.won, relaxed ? 0 : 1);
    EXPECT_EQ(counted.relaxed.won, relaxed ? 1 : 0);
    tm->ShowResultScreen();
    tm->NextTournamentRoud();
    Run(2.1);
    EXPECT_TRUE(tm->rewardFx->ActiveSelf());
    EXPECT_EQ(Params::money, 215) << "paid once";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::TournamentWins, 0), relaxed ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Paces, TournamentPace, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "relaxed" : "ranked"; });

// The marks of a relaxed tournament show on each of its rounds' screens,
// and a ranked one shows none.
TEST_F(Tournament, ARelaxedTournamentIsMarked) {
    ASSERT_EQ(tm->relaxedMarks.size(), 3u) << "versus, match and result";
    for (bool relaxed : {true, false}) {
        Params::tournamentRelaxed = relaxed;
        tm->ShowLoading();
        for (Image* mark : tm->relaxedMarks)
            EXPECT_EQ(mark->GetObject()->ActiveSelf(), relaxed) << mark->GetObject()->name;
    }
}

TEST_F(Tournament, TheFieldCountsDownToHalf) {
    struct Case {
        int round, count;
        const char *caption1, *caption2;
    } cases[] = {{2, 32, "key_left", nullptr}, {5, 4, "key_final", nullptr}, {1, 32, "key_tournament", "key_players"}};
    for (const Case& c : cases) {
        Params::tournamentRound = c.round;
        Params::tournamentPlayerCount = c.count;
        tm->ShowPlayerCountScreen();
        EXPECT_EQ(tm->playerCountText->text, std::to_string(c.count));
        EXPECT_EQ(tm->text_1->key, c.caption1);
        if (c.caption2) {
            EXPECT_EQ(tm->text_2->key, c.caption2);
        } else {
            EXPECT_EQ(tm->text_2->text, " ");
        }
        EXPECT_TRUE(Blocked());
        Run(0.9);
        EXPECT_EQ(Params::tournamentPlayerCount, c.count);
        Run(1.0);
        int end = c.round == 1 ? c.count : c.count / 2;
        EXPECT_EQ(tm->playerCountText->text, std::to_string(end));
        EXPECT_EQ(Params::tournamentPlayerCount, end);
        if (c.round != 1) {
            EXPECT_TRUE(Log::Contains("COUNT " + std::to_string(end)));
        }
        Run(2.2);
        EXPECT_TRUE(tm->versusScreen->ActiveSelf());
        EXPECT_FALSE(tm->playerCountScreen->ActiveSelf());
        EXPECT_GE(tm->index, 0);
        EXPECT_LT(tm->index, 220);
        EXPECT_EQ(Params::tournamentBotName, tm->botNames[size_t(tm->index)]);
        EXPECT_EQ(tm->playerName_2->text, Params::tournamentBotName);
        EXPECT_EQ(tm->playerFlag_2->picture, tm->botFlags[size_t(tm->index)]);
        Scheduler::Clear();
    }
}

// Every row of the opponents' table can come up, the first and the last too.
TEST_F(Tournament, EveryOpponentOfTheTableCanBeDrawn) {
    const int count = int(tm->botNames.size());
    ASSERT_GT(count, 1);
    std::set<int> drawn;
    for (int i = 0; i < 4000 && int(drawn.size()) < count; ++i) {
        tm->ShowVersusScreen();
        drawn.insert(tm->index);
        Scheduler::Clear();
    }
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), count - 1) << "the table's last opponent never came up";
    EXPECT_EQ(int(drawn.size()), count);
}

TEST_F(Tournament, ThePlayersFlagFallsBackToTheNeutralOne) {
    struct Case {
        const char* code;
        const char* flag;
    } cases[] = {{"FR", "flags/fr"}, {"de", "flags/de"}, {"", "flags/0"}, {"ZZ", "flags/0"}, {"../x", "flags/0"}};
    for (const Case& c : cases) {
        Prefs::SetString(PrefKeys::CountryCode, c.code);
        EXPECT_EQ(TournamentManager::PlayerFlag().path, c.flag) << c.code;
    }
}

// ---- The connection check ----

TEST_F(Tournament, TheCheckAsksTheBackendsHealthAddress) {
    auto fake = std::make_unique<FakeBackend>();
    fake->baseUrl = "http://127.0.0.1:4321/";
    FakeBackend* backend = fake.get();
    Backend::Set(std::move(fake));
    backend->respondGet = [](const std::string&) { return WebReply{true, 200, ""}; };
    tm->ShowLoading();
    ASSERT_EQ(backend->gets.size(), 1u);
    EXPECT_EQ(backend->gets[0], "http://127.0.0.1:4321/health");
    Run(2.9);
    EXPECT_TRUE(tm->loadingScreen->ActiveSelf());
    Run(0.2);
    EXPECT_TRUE(tm->playerCountScreen->ActiveSelf());
    EXPECT_FALSE(tm->loadingScreen->ActiveSelf());
    ASSERT_TRUE(Settings::Override("connectivity_url", "http://check.example/ping").HasValue());
    EXPECT_EQ(TournamentManager::ConnectivityUrl(), "http://check.example/ping");
}

// Nothing answers: the no-connection panel stays, the count screen never
// opens, and trying again asks again.
TEST_F(Tournament, NoConnectionKeepsTheFieldClosed) {
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "a server that never answers" : "a closed port");
        testing_net::LoopbackPort port(listening);
        Backend::Set(std::make_unique<HttpBackend>(HttpBackendOptions{port.Url(), 500, 400, 8}));
        tm->ShowLoading();
        Backend::AwaitRequestsInFlight();
        Run(0.1);
        EXPECT_TRUE(tm->noInternet->ActiveSelf());
        Run(10);
        EXPECT_FALSE(tm->playerCountScreen->ActiveSelf());
        tm->TryAgain();
        // The panel stays and shows the try, whose button takes no presses.
        EXPECT_TRUE(tm->noInternet->ActiveSelf());
        EXPECT_TRUE(tm->Trying());
        EXPECT_FALSE(tm->retryButton->Get<Button>()->interactable);
        Backend::AwaitRequestsInFlight();
        Run(5);
        EXPECT_TRUE(tm->noInternet->ActiveSelf());
        EXPECT_FALSE(tm->Trying());
        EXPECT_TRUE(tm->retryButton->Get<Button>()->interactable);
        EXPECT_FALSE(tm->playerCountScreen->ActiveSelf());
        Hide(tm->noInternet);
        Backend::Set(nullptr);
    }
}

}  // namespace
}  // namespace tl
