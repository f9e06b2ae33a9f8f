#pragma once
#include <array>
#include <vector>

#include "modes/questions/Hints.h"
#include "modes/questions/QuestionDraw.h"
#include "modes/questions/QuestionKinds.h"
#include "modes/tournament/Match.h"
#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

class GameManager;
class Timer;
class TournamentBotManager;
class TournamentManager;

// The six questions of a match, always in the same order: player, club,
// national team, career path, golden ball, European cup. Each shows with the
// screen blocked; 4.5 seconds later the countdown starts, the opponent
// takes its turn and the answers open.
class TournamentQuestionManager : public Controller {
    TL_CLASS(TournamentQuestionManager)
public:
    // The kind of each question of a match, in order.
    static constexpr std::array<int, Match::Questions> Kinds = {1, 2, 6, 4, 11, 9};
    // A timed match asks nothing that only colours tell apart: no kit question.
    static constexpr bool AsksKits() {
        for (int kind : Kinds)
            if (kind == KitKind)
                return true;
        return false;
    }
    static constexpr double WaitBeforeCountdown = 4.5;

    Timer* timer = nullptr;
    TournamentBotManager* tournamentBotManager = nullptr;
    TournamentManager* tournamentManager = nullptr;
    GameManager* gameManager = nullptr;
    int index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    int max = 0;
    Question question;  // the question on screen, as drawn
    Animator* gameScreenAnim = nullptr;

    // The match header.
    Text* botName = nullptr;
    Image* playerFlag = nullptr;
    Image* botFlag = nullptr;

    // The question.
    Text* questionText = nullptr;
    Text* questionText2 = nullptr;
    Object* questionText2Obj = nullptr;
    Text* roundText = nullptr;
    Text* answer_1 = nullptr;
    Text* answer_2 = nullptr;
    Text* answer_3 = nullptr;
    Text* answer_4 = nullptr;
    Image* questionImage = nullptr;
    Canvas* canvasUI = nullptr;
    Object* joeObj = nullptr;
    Object* hintObj = nullptr;

    void StartQuestion_1() { StartQuestion(1); }
    void StartQuestion_2() { StartQuestion(2); }
    void StartQuestion_3() { StartQuestion(3); }
    void StartQuestion_4() { StartQuestion(4); }
    void StartQuestion_5() { StartQuestion(5); }
    void StartQuestion_6() { StartQuestion(6); }
    // Question `number` of the match, 1 to 6.
    void StartQuestion(int number);
    void StartTimer();
    void CheckMoneyForHints();
    void CanvasBlock();
    void CanvasUnBlock();

    void PrepareNameQuestion() { Prepare(1); }
    void PrepareClubsQuestion() { Prepare(2); }
    void PreparePlayerCountryQuestion() { Prepare(6); }
    void PrepareComboQuestion() { Prepare(4); }
    void PrepareGoldenBallQuestion() { Prepare(11); }
    void PrepareUefaQuestion() { Prepare(9); }
    // Draws a question of `kind` onto the screen.
    void Prepare(int kind);

    // The four answer labels, slot 0 to 3.
    std::array<Text*, 4> AnswerTexts() const { return {answer_1, answer_2, answer_3, answer_4}; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    RowDraw _draw;
    // The start-of-question money check of the two hint buttons.
    HintButtons _hintCheck{TournamentHints};
    InvokeHandle _startTimer;
};

static_assert(!TournamentQuestionManager::AsksKits(), "the tournament asks no kit question");

}  // namespace tl
