#pragma once
#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

class TournamentAnswerManager;
class Timer;

// The simulated opponent of a match: answers each question 2 to 4 seconds
// after the countdown starts (three times as late on the relaxed clock),
// right with a chance set by the round and the question, and scores like the
// player from the seconds left.
class TournamentBotManager : public Controller {
    TL_CLASS(TournamentBotManager)
public:
    TournamentAnswerManager* tournamentAnswerManager = nullptr;
    Timer* timer = nullptr;
    Text* botScoresText = nullptr;
    Image* progressBarBotBg = nullptr;
    Image* progressBotBar = nullptr;
    Color redColor{0.88f, 0.16f, 0.24f, 1};
    Color greenColor{0.13f, 0.70f, 0.29f, 1};
    int botChance = 0;

    void BotChooseAnswer();
    void BotAnswer();
    void FillProgressBarBg();
    void FillProgressBar();
    void fillRedColor();
    void fillReturnColor();

    // The upper bound of the accuracy roll by round and question (1 to 6):
    // the opponent is right when a roll in [0, bound) is 50 or less.
    static int AccuracyBound(int round, int question);

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace tl
