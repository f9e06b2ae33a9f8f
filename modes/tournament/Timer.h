#pragma once
#include "modes/tournament/Match.h"
#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

class TournamentQuestionManager;
class TournamentAnswerManager;

// The countdown of a tournament question, ten seconds (thirty on the
// relaxed clock): a number and a ring that empties evenly each second. An
// answer stops it with the seconds left kept in `time`; running out blocks
// the screen and ends the question.
class Timer : public Controller {
    TL_CLASS(Timer)
public:
    int time = Match::Ranked.seconds;  // whole seconds left
    Text* timer = nullptr;
    Image* timerCircle = nullptr;
    Animator* timerAnim = nullptr;  // the number's beat each second
    TournamentQuestionManager* tournamentQuestionManager = nullptr;
    TournamentAnswerManager* tournamentAnswerManager = nullptr;

    void ResetTimer();
    // The whole time on the number and the ring, before the clock starts.
    void ShowFullTime();
    void StartTimer();
    void StopTimer();

    // The whole seconds left on the clock as it runs on from its start,
    // whether or not an answer stopped it: the opponent answers on this
    // clock, not on the moment the player's tap froze `time`.
    int SecondsLeftSinceStart() const;
    // The clock stops while the pause covers the match, and runs on from
    // where it stood.
    void Hold(bool held);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    Sequence Countdown();
    SequenceHandle _countdown;
    int _seconds = Match::Ranked.seconds;  // the running clock's whole length
    double _startedAt = -1;
    double _heldAt = -1;
};

}  // namespace tl
