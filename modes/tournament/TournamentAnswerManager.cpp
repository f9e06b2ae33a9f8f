#include "modes/tournament/TournamentAnswerManager.h"

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/ShopManager.h"
#include "economy/Statistics.h"
#include "modes/questions/PausePanel.h"
#include "modes/questions/QuestionKeys.h"
#include "modes/tournament/Match.h"
#include "modes/tournament/ScoreBars.h"
#include "modes/tournament/Timer.h"
#include "modes/tournament/TournamentBotManager.h"
#include "modes/tournament/TournamentManager.h"
#include "modes/tournament/TournamentQuestionManager.h"
#include "platform/Localization.h"
#include "platform/Scene.h"

namespace tl {

// The score bars are full at the most a match can score.
static_assert(ScoreBars::FullScore == Match::Questions * (Match::Ranked.seconds + Match::RightAnswerPoints));

TL_CONTROLLER(TournamentAnswerManager)

namespace {
// Hints bought in the shop show on the hint button at once.
const bool followsTheShop = [] {
    ShopManager::OnHintsBought([] {
        if (auto* answers = Find<TournamentAnswerManager>())
            answers->CheckHintsTournament();
    });
    return true;
}();
}  // namespace

void TournamentAnswerManager::OnCreate() {
    auto bind = [this](auto& ref, const std::string& name) { Bind(ref, name); };
    answers.BindAnswers(bind);
    answers.BindVerdict(bind);
    hints.BindFifty(bind);
    hints.BindExpert(bind);
    hints.BindPrices(bind);
    TL_BIND(gameScreenAnim);
    TL_BIND(plashkaAnim);
    TL_BIND(imageAnim);
    TL_BIND(playerScoreText);
    TL_BIND(progressBarBg);
    TL_BIND(progressBar);
    TL_BIND(progressBarBot);
    ColorSetting("redColor", redColor);
    ColorSetting("greenColor", greenColor);
    TL_FIELD(chooseAnswer);
    TL_FIELD(answersOpen);
    Field("joeHint", hints.joeHint);
    Field("joeChance", hints.joeChance);

    TL_HANDLER(ChooseAnswer_1);
    TL_HANDLER(ChooseAnswer_2);
    TL_HANDLER(ChooseAnswer_3);
    TL_HANDLER(ChooseAnswer_4);
    TL_HANDLER(NextRound);
    TL_HANDLER(HintFifty);
    TL_HANDLER(UseJoe);
    TL_HANDLER(CheckHintsTournament);
    TL_HANDLER(FillProgressBarBg);
    TL_HANDLER(FillProgressBar);
    TL_HANDLER(fillRedColor);
    TL_HANDLER(fillReturnColor);
    TL_HANDLER(ShowPlashka);
    TL_HANDLER(RestoreAll);
    TL_HANDLER(Pause);
    TL_HANDLER(CheckJoeLevelPlayers);
    TL_HANDLER(CheckJoeLevelClubs);
    TL_HANDLER(CheckJoeLevelPuzzle);
    TL_HANDLER(CheckJoeLevelChampionat);

    TL_BIND(gameScreen);
    TL_BIND(pauseObj);
    TL_BIND(pauseBtn);
    Input::TakeKeys(pauseObj, {.back = pauseBtn, .onKey = [this](Key key) { PressQuestionKey(key, answers, hints); }});
}

void TournamentAnswerManager::OnStart() {
    tournamentQuestionManager = Find<TournamentQuestionManager>();
    tournamentManager = Find<TournamentManager>();
    timer = Find<Timer>();
    // The labels belong to the question manager, which fills them.
    if (tournamentQuestionManager) {
        std::array<Text*, 4> texts = tournamentQuestionManager->AnswerTexts();
        for (size_t s = 0; s < texts.size(); ++s)
            answers.slots[s].text = texts[s];
    }
}

void TournamentAnswerManager::ChooseAnswer(int slot) {
    // One answer a question: the verdict blocks the screen, this guards the rest.
    if (Params::playerAnswered)
        return;
    if (timer)
        timer->StopTimer();
    hints.HidePopup();
    chooseAnswer = slot;
    Params::playerAnswered = true;
    auto* gm = Find<GameManager>();
    const bool right = slot == Params::correctTournamentAnswer;
    Statistics::Answer(Params::currentMode, right ? Statistics::Verdict::Right : Statistics::Verdict::Wrong);
    if (right) {
        Statistics::TournamentSecondsLeft(TournamentManager::StatisticsTable(), timer ? timer->time : 0);
        Params::guess = true;
        AudioManager::PlayIfLive("correct");
        ShowPlashka();
        answers.ShowLook(slot, AnswerBoard::Look::Right);
        if (gm)
            gm->VibroLight();
        int left = timer ? timer->time : 0;
        Params::tournamentPlayerScore += float(Match::CurrentPace().ClockPoints(left) + Match::RightAnswerPoints);
        playerScoreText->text = std::to_string(int(Params::tournamentPlayerScore));
        FillProgressBarBg();
    } else {
        Params::guess = false;
        AudioManager::PlayIfLive("wrong");
        ShowPlashka();
        answers.ShowLook(slot, AnswerBoard::Look::Wrong);
        // A lost question shows its right answer.
        answers.Reveal(Params::correctTournamentAnswer, *this);
        if (gm)
            gm->VibroMedium();
        fillRedColor();
    }
    if (Params::playerAnswered && Params::tournamentBotAnswered)
        NextRound();
}

void TournamentAnswerManager::ShowPlashka() {
    if (tournamentQuestionManager)
        tournamentQuestionManager->CanvasBlock();
    answers.ShowVerdict(Params::guess ? AnswerBoard::Verdict::Right : AnswerBoard::Verdict::Wrong, *this);
}

void TournamentAnswerManager::NextRound() {
    // The tap, the opponent and the clock may each end the question; only
    // the first of them does.
    if (_endedQuestion == Params::tournamentQuestion)
        return;
    _endedQuestion = Params::tournamentQuestion;
    // Ended without the player's answer: out of time, and lost.
    if (!Params::playerAnswered) {
        Statistics::Answer(Params::currentMode, Statistics::Verdict::Wrong);
        answers.Reveal(Params::correctTournamentAnswer, *this);
    }
    if (Params::tournamentQuestion >= Match::Questions) {
        // The match is decided now: store what it earns before the pauses.
        if (tournamentManager)
            tournamentManager->SettleMatch();
        // Decided, it runs on to its result: no way out that would do nothing.
        Hide(pauseObj);
        StartSequence(ShowResults());
    } else
        StartSequence(NextQuestionCor());
}

void TournamentAnswerManager::Idle() {
    gameScreenAnim->SetTrigger("idle");
    plashkaAnim->SetTrigger("idle");
    imageAnim->SetTrigger("idle");
}

Sequence TournamentAnswerManager::NextQuestionCor() {
    co_await Wait(PauseAfterQuestion);
    RestoreAll();
    Idle();
    fillReturnColor();
    Params::playerAnswered = false;
    Params::tournamentBotAnswered = false;
    int q = Params::tournamentQuestion;
    if (tournamentQuestionManager)
        tournamentQuestionManager->StartQuestion(q + 1);
}

Sequence TournamentAnswerManager::ShowResults() {
    co_await Wait(PauseAfterQuestion);
    if (tournamentQuestionManager)
        tournamentQuestionManager->CanvasUnBlock();
    Idle();
    Params::playerAnswered = false;
    Params::tournamentBotAnswered = false;
    if (tournamentManager)
        tournamentManager->ShowResultScreen();
}

void TournamentAnswerManager::OpenAnswers(bool open) {
    answersOpen = open;
    for (const AnswerBoard::Slot& slot : answers.slots)
        if (slot.button)
            slot.button->interactable = open;
}

void TournamentAnswerManager::RestoreAll() {
    answers.Restore();
    hints.Restore();
}

void TournamentAnswerManager::Pause() {
    // A decided match has stored its outcome: it runs on to its result.
    if (!tournamentManager || tournamentManager->MatchSettled() || !Visible(pauseObj))
        return;
    auto* pause = Find<PausePanel>();
    if (!pause)
        return;
    std::vector<Controller*> hold = {this, tournamentManager};
    if (tournamentQuestionManager)
        hold.push_back(tournamentQuestionManager);
    if (auto* bot = Find<TournamentBotManager>())
        hold.push_back(bot);
    if (timer)
        hold.push_back(timer);
    pause->Open({.text = "key_pause_tournament",
                 .leave = "key_pause_leave",
                 .covers = true,
                 // Counted as lost: nothing more is earned, nothing stored
                 // is taken back, and the menu shows as after a lost match.
                 .onLeave = [this] { tournamentManager->BackToMenu(); },
                 .hold = std::move(hold),
                 .onHold =
                     [this](bool held) {
                         if (timer)
                             timer->Hold(held);
                     }});
}

void TournamentAnswerManager::FillProgressBarBg() {
    StartSequence(ScoreBars::FillBoth(progressBarBg, progressBar, ScoreBars::Target(Params::tournamentPlayerScore)));
}

void TournamentAnswerManager::FillProgressBar() {
    StartSequence(ScoreBars::Fill(progressBar, ScoreBars::Target(Params::tournamentPlayerScore)));
}

void TournamentAnswerManager::fillRedColor() { progressBar->color = redColor; }

void TournamentAnswerManager::fillReturnColor() {
    progressBar->color = greenColor;
    progressBarBot->color = greenColor;
}

// ---- Hints ----

void TournamentAnswerManager::CheckHintsTournament() { hints.CheckHints(); }

void TournamentAnswerManager::HintFifty() {
    if (hints.HintFifty(Params::correctTournamentAnswer, answers))
        CheckHintsTournament();
}

void TournamentAnswerManager::UseJoe() { hints.UseJoe(Params::currentMode, Params::correctTournamentAnswer, answers); }

void TournamentAnswerManager::CheckJoeLevelPlayers() { CheckJoeLevel(PrefKeys::ExpertPlayers); }
void TournamentAnswerManager::CheckJoeLevelClubs() { CheckJoeLevel(PrefKeys::ExpertClubs); }
void TournamentAnswerManager::CheckJoeLevelPuzzle() { CheckJoeLevel(PrefKeys::ExpertPuzzle); }
void TournamentAnswerManager::CheckJoeLevelChampionat() { CheckJoeLevel(PrefKeys::ExpertStadium); }

void TournamentAnswerManager::CheckJoeLevel(std::string_view expertKey) {
    hints.CheckJoeLevel(expertKey, Params::correctTournamentAnswer, answers);
}

}  // namespace tl
