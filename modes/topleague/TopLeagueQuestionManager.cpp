#include "modes/topleague/TopLeagueQuestionManager.h"

#include <string>

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvManagerTopLeague.h"
#include "economy/Lives.h"
#include "economy/ShopManager.h"
#include "economy/Statistics.h"
#include "modes/questions/Decks.h"
#include "modes/questions/PausePanel.h"
#include "modes/questions/QuestionKeys.h"
#include "modes/topleague/TopLeagueManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(TopLeagueQuestionManager)

namespace {

constexpr int PrizeStage = 4;
// The verdict shows this long before the outcome changes the screen.
constexpr double VerdictSeconds = 3.0;

// Hints bought in the shop show on the hint button at once.
const bool followsTheShop = [] {
    ShopManager::OnHintsBought([] {
        if (auto* question = Find<TopLeagueQuestionManager>())
            question->CheckHints();
    });
    return true;
}();

}  // namespace

std::array<int, 4> TopLeagueQuestionManager::Placement(int t) {
    std::array<int, 4> columns = {1, 2, 3, 4};
    if (t >= 1 && t <= 3)
        std::swap(columns[0], columns[size_t(t)]);
    return columns;
}

void TopLeagueQuestionManager::OnCreate() {
    auto bind = [this](auto& ref, const std::string& name) { Bind(ref, name); };
    answers.BindAnswers(bind);
    answers.BindTexts(bind);
    answers.BindVerdict(bind);
    TL_BIND(questionText);
    hints.BindFifty(bind);
    TL_BIND(gameScreen);
    TL_BIND(pauseBtn);
    TL_BIND(livesText);
    TL_BIND(canvas);
    ColorSetting("grayColor", grayColor);

    TL_FIELD(chooseAnswer);
    TL_FIELD(winsCount);
    TL_FIELD(questionId);
    TL_HANDLER(ChooseMode);
    TL_HANDLER(ChooseAnswer_1);
    TL_HANDLER(ChooseAnswer_2);
    TL_HANDLER(ChooseAnswer_3);
    TL_HANDLER(ChooseAnswer_4);
    TL_HANDLER(HintFifty);
    TL_HANDLER(ShowResultScreen);
    TL_HANDLER(CheckHints);
    TL_HANDLER(CheckLives);
    TL_HANDLER(IdlePhoto);
    TL_HANDLER(CanvasBlock);
    TL_HANDLER(CanvasUnBlock);
    TL_HANDLER(RestoreAll);
    TL_HANDLER(Pause);
    // A given question (by id), for tests and screenshots.
    Operation("Prepare", [this](std::string_view arg) {
        int id = 0;
        for (char c : arg)
            if (c >= '0' && c <= '9')
                id = id * 10 + (c - '0');
        CheckHints();
        RestoreAll();
        ShowQuestion(id, Random::Range(0, 4));
    });

    Input::TakeKeys(gameScreen,
                    {.back = pauseBtn, .onKey = [this](Key key) { PressQuestionKey(key, answers, hints); }});
}

void TopLeagueQuestionManager::OnStart() { ChooseMode(); }

TopLeagueManager* TopLeagueQuestionManager::Ladder() { return Find<TopLeagueManager>(); }

// ---- The question ----

void TopLeagueQuestionManager::ChooseMode() {
    CheckHints();
    Params::currentMode = 1;
    if (_kept) {
        _kept = false;
        return;
    }
    PrepareTopLeagueQuestion();
}

void TopLeagueQuestionManager::PrepareTopLeagueQuestion() {
    // Any row of the table, whatever the level, from the deck: a question
    // comes again only when the deck is spent. A table without rows (a data
    // error, logged) falls back to a draw.
    int id = Decks::DealTopLeague();
    if (id < 0)
        id = Random::Range(1, Params::maxTopLeague + 1);
    ShowQuestion(id, Random::Range(0, 4));
}

void TopLeagueQuestionManager::ShowQuestion(int id, int t) {
    _judged = false;
    questionId = id;
    Params::correctTopLeagueAnswer = t + 1;
    const auto* row = CsvManagerTopLeague::Find_id(std::to_string(id));
    if (!row) {
        Log::WarningOnce("Top League question: no row " + std::to_string(id));
        return;
    }
    questionText->key.clear();
    questionText->text = row->question;
    const std::string* columns[] = {&row->answer_1, &row->answer_2, &row->answer_3, &row->answer_4};
    std::array<std::string, 4> texts;
    const std::array<int, 4> placed = Placement(t);
    for (size_t s = 0; s < 4; ++s)
        texts[s] = *columns[size_t(placed[s] - 1)];
    answers.Fill(texts);
    answers.ReadAloud(row->question);
}

// ---- Answering ----

void TopLeagueQuestionManager::ChooseAnswer(int slot) {
    // One answer per question: the verdict's taps change nothing.
    if (_judged)
        return;
    _judged = true;
    chooseAnswer = slot;
    const bool right = slot == Params::correctTopLeagueAnswer;
    Params::guess = right;
    Statistics::Answer(Statistics::TopLeagueRow, right ? Statistics::Verdict::Right : Statistics::Verdict::Wrong);
    questionText->color = grayColor;
    AudioManager::PlayIfLive(right ? "correct" : "wrong");
    answers.ShowLook(slot - 1, right ? AnswerBoard::Look::Right : AnswerBoard::Look::Wrong);
    if (auto* gm = Find<GameManager>())
        right ? gm->VibroLight() : gm->VibroMedium();

    // The outcome is stored now; only the screen change waits for the verdict.
    const int stage = Prefs::GetInt(PrefKeys::Stage, 1);
    if (stage < PrizeStage) {
        if (right) {
            Prefs::SetInt(PrefKeys::Stage, stage + 1);
            winsCount += 1;
        } else {
            CheckLives();
        }
    }
    ShowPlashka();
}

void TopLeagueQuestionManager::ShowPlashka() {
    CanvasBlock();
    answers.ShowVerdict(Params::guess ? AnswerBoard::Verdict::Right : AnswerBoard::Verdict::Wrong, *this);
    // A lost question shows its right answer.
    if (!Params::guess)
        answers.Reveal(Params::correctTopLeagueAnswer - 1, *this);
    Invoke(&TopLeagueQuestionManager::ShowResultScreen, VerdictSeconds);
}

void TopLeagueQuestionManager::CheckLives() {
    Lives::Lose();
    livesText->key.clear();
    livesText->text = std::to_string(Params::lives);
    // The last life: the ladder starts over after the countdown.
    if (!Lives::CanPlay())
        Prefs::SetInt(PrefKeys::Stage, 1);
}

void TopLeagueQuestionManager::ShowResultScreen() {
    CanvasUnBlock();
    TopLeagueManager* ladder = Ladder();
    if (ladder && _judged) {
        if (Params::guess) {
            ShowLadder(*ladder);
        } else {
            Hide(ladder->gameScreen);
            Object* screen = winsCount != 0 ? ladder->loseScreen : ladder->loseLivesScreen;
            ShowEntrance(screen);
            if (winsCount == 0)
                AudioManager::PlayIfLive("whistle");
            if (!Lives::CanPlay())
                Lives::OpenCountdown();
        }
    }
    RestoreAll();
}

// ---- The pause ----

void TopLeagueQuestionManager::Pause() {
    if (_judged)
        return;
    if (auto* pause = Find<PausePanel>())
        pause->Open({.leave = "key_topleague_title", .onLeave = [this] { PauseToLadder(); }, .hold = {this}});
}

void TopLeagueQuestionManager::PauseToLadder() {
    TopLeagueManager* ladder = Ladder();
    if (!ladder || _judged)
        return;
    // Leaving costs nothing: no life, no stage, and the question stays.
    _kept = true;
    ShowLadder(*ladder);
}

void TopLeagueQuestionManager::ShowLadder(TopLeagueManager& ladder) {
    Hide(ladder.gameScreen);
    ShowEntrance(ladder.mainScreen);
    ladder.ShowCurrentProgress();
}

void TopLeagueQuestionManager::IdlePhoto() { answers.IdlePhoto(); }

void TopLeagueQuestionManager::CanvasBlock() { canvas->blocksInput = true; }

void TopLeagueQuestionManager::CanvasUnBlock() { canvas->blocksInput = false; }

void TopLeagueQuestionManager::RestoreAll() {
    answers.Restore();
    questionText->color = Color::White();
    hints.Restore();
}

// ---- The fifty-fifty ----

void TopLeagueQuestionManager::CheckHints() { hints.CheckHints(); }

void TopLeagueQuestionManager::HintFifty() {
    if (!_judged)
        hints.HintFifty(Params::correctTopLeagueAnswer - 1, answers);
}

}  // namespace tl
