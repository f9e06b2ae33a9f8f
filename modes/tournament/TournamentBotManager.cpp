#include "modes/tournament/TournamentBotManager.h"

#include <array>
#include <string>

#include "core/Params.h"
#include "modes/tournament/Match.h"
#include "modes/tournament/Rounds.h"
#include "modes/tournament/ScoreBars.h"
#include "modes/tournament/Timer.h"
#include "modes/tournament/TournamentAnswerManager.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(TournamentBotManager)

namespace {

// The roll's upper bound by question: an opponent may slip on every
// question, a sharp one (the later rounds') never on the first two.
constexpr std::array<int, Match::Questions> Opponent = {55, 70, 60, 100, 100, 95};
constexpr std::array<int, Match::Questions> SharpOpponent = {50, 50, 55, 65, 70, 75};

}  // namespace

int TournamentBotManager::AccuracyBound(int round, int question) {
    if (question < 1 || question > Match::Questions)
        return 0;
    return (Rounds::Of(round).sharpOpponent ? SharpOpponent : Opponent)[size_t(question - 1)];
}

void TournamentBotManager::OnCreate() {
    TL_BIND(botScoresText);
    TL_BIND(progressBarBotBg);
    TL_BIND(progressBotBar);
    ColorSetting("redColor", redColor);
    ColorSetting("greenColor", greenColor);
    TL_FIELD(botChance);
    TL_HANDLER(BotChooseAnswer);
    TL_HANDLER(BotAnswer);
    TL_HANDLER(FillProgressBarBg);
    TL_HANDLER(FillProgressBar);
    TL_HANDLER(fillRedColor);
    TL_HANDLER(fillReturnColor);
}

void TournamentBotManager::OnStart() {
    tournamentAnswerManager = Find<TournamentAnswerManager>();
    timer = Find<Timer>();
}

void TournamentBotManager::BotChooseAnswer() {
    // 2, 3 or 4 seconds after the clock starts, three times that on the
    // relaxed clock.
    Invoke(&TournamentBotManager::BotAnswer, Random::Range(2, 5) * Match::CurrentPace().stretch);
}

void TournamentBotManager::BotAnswer() {
    // Outside questions 1 to 6 the last roll decides again.
    if (int bound = AccuracyBound(Params::tournamentRound, Params::tournamentQuestion))
        botChance = Random::Range(0, bound);
    if (botChance <= 50) {
        if (Params::tournamentQuestion <= Match::Questions) {
            // The seconds left on the running clock, not on the one the
            // player's tap may have stopped.
            int left = timer ? timer->SecondsLeftSinceStart() : 0;
            Params::tournamentBotScore += Random::Range(8, 11) + Match::CurrentPace().ClockPoints(left);
        }
        botScoresText->text = std::to_string(Params::tournamentBotScore);
        Params::tournamentBotAnswered = true;
        FillProgressBarBg();
    } else {
        Params::tournamentBotAnswered = true;
        fillRedColor();
    }
    if (Params::playerAnswered && Params::tournamentBotAnswered && tournamentAnswerManager)
        tournamentAnswerManager->NextRound();
}

void TournamentBotManager::FillProgressBarBg() {
    StartSequence(
        ScoreBars::FillBoth(progressBarBotBg, progressBotBar, ScoreBars::Target(float(Params::tournamentBotScore))));
}

void TournamentBotManager::FillProgressBar() {
    StartSequence(ScoreBars::Fill(progressBotBar, ScoreBars::Target(float(Params::tournamentBotScore))));
}

void TournamentBotManager::fillRedColor() { progressBotBar->color = redColor; }
void TournamentBotManager::fillReturnColor() { progressBotBar->color = greenColor; }

}  // namespace tl
