#include "modes/classic/ModeClassicManager.h"

#include "core/AudioManager.h"
#include "core/FirstTime.h"
#include "core/GameManager.h"
#include "core/MenuScreens.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/Lives.h"
#include "economy/ShopManager.h"
#include "economy/Statistics.h"
#include "modes/questions/CoachMarks.h"
#include "modes/questions/Decks.h"
#include "modes/questions/PausePanel.h"
#include "modes/questions/QuestionKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(ModeClassicManager)

namespace {
// Enough for any choice of kinds left out but all of them.
constexpr int MaxKindDraws = 1000;

// Hints bought in the shop show on the hint button at once.
const bool followsTheShop = [] {
    ShopManager::OnHintsBought([] {
        if (auto* classic = Find<ModeClassicManager>())
            classic->CheckHints();
    });
    return true;
}();
}  // namespace

void ModeClassicManager::OnCreate() {
    TL_BIND(gameScreen);
    TL_BIND(pauseBtn);
    auto bind = [this](auto& ref, const std::string& name) { Bind(ref, name); };
    answers.BindAnswers(bind);
    answers.BindButtons(bind);
    answers.BindTexts(bind);
    answers.BindVerdict(bind);
    hints.BindFifty(bind);
    hints.BindExpert(bind);
    hints.BindPrices(bind);
    hints.BindFaces(bind);
    TL_BIND(questionImage);
    TL_BIND(questionText);
    TL_BIND(questionText2);
    TL_BIND(questionText2Obj);
    TL_BIND(ballsText);
    BindIfGiven(livesObj, "livesObj");

    for (int s = 0; s < 4; ++s)
        Field("index" + std::to_string(s + 1), draw.index[size_t(s)]);
    Field("max", draw.max);
    TL_FIELD(correctAnswer);
    TL_FIELD(chooseAnswer);
    TL_FIELD(answerCount);
    TL_FIELD(tutorialStep);
    Field("joeHint", hints.joeHint);
    Field("joeChance", hints.joeChance);

    TL_HANDLER(ChooseMode);
    TL_HANDLER(ChooseAnswer_1);
    TL_HANDLER(ChooseAnswer_2);
    TL_HANDLER(ChooseAnswer_3);
    TL_HANDLER(ChooseAnswer_4);
    TL_HANDLER(ShowPlashka);
    TL_HANDLER(CheckLives);
    TL_HANDLER(CheckAnswersCount);
    TL_HANDLER(ShowCorrectAnswer);
    TL_HANDLER(HidePlashka);
    TL_HANDLER(IdlePhoto);
    TL_HANDLER(ShowResultScreen);
    TL_HANDLER(RestoreAll);
    TL_HANDLER(Pause);
    TL_HANDLER(CheckHints);
    TL_HANDLER(HintFifty);
    TL_HANDLER(UseJoe);
    TL_HANDLER(CheckJoeLevelPlayers);
    TL_HANDLER(CheckJoeLevelClubs);
    TL_HANDLER(CheckJoeLevelPuzzle);
    TL_HANDLER(CheckJoeLevelChampionat);
    // A question of a given kind, for tests and screenshots.
    Operation("Prepare", [this](std::string_view arg) {
        int kind = 0;
        for (char c : arg)
            if (c >= '0' && c <= '9')
                kind = kind * 10 + (c - '0');
        if (FindKind(kind)) {
            CheckHints();
            PrepareQuestion(kind);
        }
    });

    Input::TakeKeys(gameScreen,
                    {.back = pauseBtn, .onKey = [this](Key key) { PressQuestionKey(key, answers, hints); }});
}

void ModeClassicManager::OnStart() {
    gameManager = Find<GameManager>();
    ChooseMode();
}

void ModeClassicManager::OnFrame() {
    ballsText->text = std::to_string(Params::currentBalls);
    hints.ShowAffordability();
    if (tutorialStep == 0 && _questionOpen && Visible(gameScreen) && FirstTime::Due(FirstTime::Help::Tutorial))
        CoachQuestion();
}

// ---- The tutorial ----

namespace {
constexpr int TutorialMarks = 4;
// The verdict shows a moment before the last mark covers it.
constexpr double RunMarkDelay = 1.0;
}  // namespace

// On the question itself: its answers, the lives and the hints, each in turn;
// then the player answers, and the first verdict brings the last mark.
void ModeClassicManager::CoachQuestion() {
    auto* coach = Find<CoachMarks>();
    if (!coach || coach->Showing())
        return;
    tutorialStep = 1;
    std::vector<Object*> answerParts;
    for (const auto& slot : answers.slots)
        answerParts.push_back(slot.obj);
    coach->Open({.marks = {{"key_tutorial_answers", answerParts},
                           {"key_tutorial_lives", {livesObj ? livesObj->GetObject() : nullptr}},
                           {"key_tutorial_hints",
                            {hints.hintObj, hints.joeObj},
                            {{"{fifty}", std::to_string(*ClassicHints.fiftyCost)},
                             {"{expert}", std::to_string(*ClassicHints.expertCost)}}}},
                 .count = TutorialMarks,
                 .onEnd = [this](bool skipped) {
                     if (skipped)
                         TutorialEnded();
                 }});
}

void ModeClassicManager::CoachRun() {
    auto* coach = Find<CoachMarks>();
    if (!coach || !FirstTime::Due(FirstTime::Help::Tutorial))
        return;
    // Pointing at the ball count; the question's own steps (the banner, the
    // result screen) wait for it.
    Object* balls = ballsText->GetObject();
    coach->Open({.marks = {{"key_tutorial_run", {balls->Parent() ? balls->Parent() : balls}}},
                 .firstNumber = TutorialMarks,
                 .count = TutorialMarks,
                 .hold = {this},
                 .onEnd = [this](bool) { TutorialEnded(); }});
}

// Finished or skipped: stored, and "How to play" starts it over.
void ModeClassicManager::TutorialEnded() {
    FirstTime::Done(FirstTime::Help::Tutorial);
    tutorialStep = 0;
}

// ---- Question generation ----

void ModeClassicManager::ChooseMode() {
    CheckHints();
    int kind = 1;
    // A new player gets player portraits only. A kind the player has left
    // out is drawn again, so the others keep their shares.
    if (Params::currentBalls >= 6)
        for (int tries = 0; tries == 0 || (Decks::LeftOut(kind) && tries < MaxKindDraws); ++tries) {
            int r = Random::Range(0, 10);
            kind = r <= 2 ? 1 : Random::Range(2, 12);
        }
    PrepareQuestion(kind);
}

void ModeClassicManager::PrepareQuestion(int kind) {
    _questionOpen = true;
    Params::currentMode = kind;
    Params::currentCorrectIndex = 0;
    if (auto q = DrawQuestion(kind, draw, gameManager))
        ShowQuestion(std::move(*q));
}

void ModeClassicManager::GetRandomIndex() {
    if (const QuestionKind* k = FindKind(Params::currentMode))
        draw.Draw(*k->poolSize);
}

void ModeClassicManager::ShowQuestion(Question&& drawn) {
    question = std::move(drawn);
    const Question& q = question;
    const QuestionKind* kind = FindKind(q.kind);
    correctAnswer = q.correctSlot;
    Params::currentCorrectIndex = q.subject;
    if (kind->namesSubject && !kind->fact && kind->pictures == &GameManager::players)
        Log::Info("Classic question: player " + std::to_string(q.subject));
    if (!q.picture.Empty())
        questionImage->picture = q.picture;
    questionText->SetKey(q.questionKey.empty() ? std::string(kind->questionKey) : q.questionKey);
    questionText2Obj->SetActive(kind->showsYear);
    if (kind->showsYear) {
        questionText2->key.clear();
        questionText2->text = q.year;
    }
    answers.Fill(q.answers, q.answerKeys);
    hints.ShowExpertOf(q.kind);
    answers.ReadAloud(kind->showsYear ? questionText->text + " " + q.year : questionText->text);
}

// ---- Answering ----

void ModeClassicManager::BlockInput() {
    if (GameManager* gm = gameManager ? gameManager : Find<GameManager>())
        gm->CanvasBlock();
}

void ModeClassicManager::ChooseAnswer(int slot) {
    chooseAnswer = slot;
    hints.HidePopup();
    GameManager* gm = gameManager ? gameManager : Find<GameManager>();
    Params::guess = chooseAnswer == correctAnswer;
    if (tutorialStep == 1 && FirstTime::Due(FirstTime::Help::Tutorial)) {
        tutorialStep = 2;
        Invoke(&ModeClassicManager::CoachRun, RunMarkDelay);
    }
    // Counted before the verdict's lives and screens: the question's first
    // answer is the one its kind's share counts.
    Statistics::ClassicAnswer(Params::currentMode, answerCount == 0 ? Statistics::Try::First : Statistics::Try::Again,
                              Params::guess ? Statistics::Verdict::Right : Statistics::Verdict::Wrong);
    if (Params::guess) {
        AudioManager::PlayIfLive("correct");
        ShowPlashka();
        answers.ShowLook(slot, AnswerBoard::Look::Right);
        if (gm)
            gm->VibroLight();
    } else {
        answers.Disable(slot);
        AudioManager::PlayIfLive("wrong");
        ShowPlashka();
        answers.ShowLook(slot, AnswerBoard::Look::Wrong);
        if (gm)
            gm->VibroMedium();
    }
}

void ModeClassicManager::ShowPlashka() {
    if (Params::guess) {
        // No further input until the result screen unblocks it.
        BlockInput();
        _questionOpen = false;
        answers.ShowVerdict(AnswerBoard::Verdict::Right, *this);
        answerCount = 0;
        Invoke(&ModeClassicManager::ShowResultScreen, 3.0);
    } else {
        CheckLives();
        answers.ShowVerdict(AnswerBoard::Verdict::Wrong, *this);
        Invoke(&ModeClassicManager::HidePlashka, 2.0);
        CheckAnswersCount();
    }
}

void ModeClassicManager::CheckLives() {
    Lives::Lose();
    if (Lives::CanPlay())
        return;
    // The last life: the lives countdown has started; the question is lost,
    // its right answer lights as after a third wrong one, and the result
    // screen follows.
    BlockInput();
    _questionOpen = false;
    answerCount = 0;
    Params::guess = false;
    Invoke(&ModeClassicManager::ShowCorrectAnswer, AnswerBoard::RevealDelay);
    Invoke(&ModeClassicManager::ShowResultScreen, 2.0);
}

void ModeClassicManager::CheckAnswersCount() {
    int before = answerCount;
    answerCount += 1;
    if (before != 2)
        return;
    // The third wrong answer: reveal the right one, then the result screen.
    BlockInput();
    _questionOpen = false;
    Invoke(&ModeClassicManager::ShowCorrectAnswer, AnswerBoard::RevealDelay);
    answerCount = 0;
    Params::guess = false;
    Invoke(&ModeClassicManager::ShowResultScreen, 3.0);
}

void ModeClassicManager::ShowCorrectAnswer() { answers.ShowLook(correctAnswer, AnswerBoard::Look::Revealed); }

void ModeClassicManager::HidePlashka() { answers.HideBanner(); }

void ModeClassicManager::IdlePhoto() { answers.IdlePhoto(); }

void ModeClassicManager::ShowResultScreen() {
    RestoreAll();
    if (auto* menu = Find<MenuScreens>())
        menu->ShowResultScreen();
}

void ModeClassicManager::RestoreAll() {
    answers.Restore();
    hints.Restore();
    // A question lost on its last life counted that wrong answer after the
    // lives had ended it; the question played next starts with none.
    answerCount = 0;
}

// ---- Pause ----

void ModeClassicManager::Pause() {
    if (auto* pause = Find<PausePanel>())
        pause->Open({.onLeave = [this] {
            if (auto* menu = Find<MenuScreens>())
                menu->BackMenu();
        }});
}

// ---- Hints ----

void ModeClassicManager::CheckHints() { hints.CheckHints(); }

void ModeClassicManager::HintFifty() { hints.HintFifty(correctAnswer, answers); }

void ModeClassicManager::UseJoe() { hints.UseJoe(Params::currentMode, correctAnswer, answers); }

void ModeClassicManager::CheckJoeLevelPlayers() {
    hints.CheckJoeLevel(PrefKeys::ExpertPlayers, correctAnswer, answers);
}
void ModeClassicManager::CheckJoeLevelClubs() { hints.CheckJoeLevel(PrefKeys::ExpertClubs, correctAnswer, answers); }
void ModeClassicManager::CheckJoeLevelPuzzle() { hints.CheckJoeLevel(PrefKeys::ExpertPuzzle, correctAnswer, answers); }
void ModeClassicManager::CheckJoeLevelChampionat() {
    hints.CheckJoeLevel(PrefKeys::ExpertStadium, correctAnswer, answers);
}

}  // namespace tl
