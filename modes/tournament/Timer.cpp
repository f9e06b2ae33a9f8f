#include "modes/tournament/Timer.h"

#include <cmath>
#include <string>

#include "modes/tournament/TournamentAnswerManager.h"
#include "modes/tournament/TournamentQuestionManager.h"
#include "platform/Clock.h"
#include "platform/Narration.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(Timer)

void Timer::OnCreate() {
    TL_BIND(timer);
    TL_BIND(timerCircle);
    TL_BIND(timerAnim);
    TL_FIELD(time);
    TL_HANDLER(ResetTimer);
    TL_HANDLER(StartTimer);
    TL_HANDLER(StopTimer);
}

void Timer::OnStart() {
    tournamentQuestionManager = Find<TournamentQuestionManager>();
    tournamentAnswerManager = Find<TournamentAnswerManager>();
}

void Timer::ResetTimer() {
    _seconds = Match::CurrentPace().seconds;
    time = _seconds;
    timer->text = std::to_string(time);
}

void Timer::ShowFullTime() {
    _countdown.Stop();
    _startedAt = -1;
    ResetTimer();
    timerCircle->fillAmount = 1;
}

void Timer::StartTimer() {
    timerCircle->fillAmount = 1;
    _countdown.Stop();
    _startedAt = GameClock::Time();
    _countdown = StartSequence(Countdown());
}

void Timer::StopTimer() { _countdown.Stop(); }

int Timer::SecondsLeftSinceStart() const {
    if (_startedAt < 0)
        return time;
    // A hair of slack: the opponent's call and the clock's step fall due on
    // the same frame, and the step must count as done.
    int elapsed = int(std::floor(GameClock::Time() - _startedAt + 1e-3));
    int left = _seconds - elapsed;
    return left < 0 ? 0 : left;
}

void Timer::Hold(bool held) {
    if (held) {
        _heldAt = GameClock::Time();
    } else if (_heldAt >= 0) {
        if (_startedAt >= 0)
            _startedAt += GameClock::Time() - _heldAt;
        _heldAt = -1;
    }
}

Sequence Timer::Countdown() {
    for (;;) {
        co_await Wait(1.0);
        time -= 1;
        timerCircle->fillAmount = std::fmax(0.0f, timerCircle->fillAmount - 1.0f / float(_seconds));
        timer->text = std::to_string(time);
        timerAnim->SetTrigger(time <= 3 ? "hurry" : "tick");
        // Read aloud, the moments a player glancing at the clock would catch.
        if (time == 5 || time == 3)
            Narration::Say(std::to_string(time));
        if (time <= 0) {
            // Out of time: no answer counts any more, and the question ends.
            if (tournamentQuestionManager)
                tournamentQuestionManager->CanvasBlock();
            _countdown.Stop();
            if (tournamentAnswerManager)
                tournamentAnswerManager->NextRound();
            co_return;
        }
    }
}

}  // namespace tl
