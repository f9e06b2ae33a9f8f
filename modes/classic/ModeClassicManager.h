#pragma once
#include <string>
#include <vector>

#include "modes/questions/AnswerBoard.h"
#include "modes/questions/Hints.h"
#include "modes/questions/QuestionDraw.h"
#include "platform/Controller.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace tl {

class GameManager;

// The classic game screen: draws a question of one of the eleven kinds,
// judges the answers, spends lives and hands over to the result screen, and
// runs the fifty-fifty and expert hints. The draw, the answer buttons with
// the verdict banner and the hint rules are the pieces every mode shares
// (modes/questions/); what is the classic mode's own is here: the choice of
// the kind, the three wrong answers and the lives.
//
// Answer slots are 0 to 3 everywhere (`answer_1` is slot 0); the handlers
// `ChooseAnswer_1` to `ChooseAnswer_4` are the buttons' names.
class ModeClassicManager : public Controller {
    TL_CLASS(ModeClassicManager)
public:
    // The question: the pool and rows of the draw (`numbers`, `max`,
    // `index1` to `index4`), the right slot, the picture and texts.
    RowDraw draw;
    Question question;      // the question on screen, as drawn (what a mistake report sends)
    int correctAnswer = 0;  // slot of the right answer, 0 is answer_1
    Image* questionImage = nullptr;
    Text* questionText = nullptr;
    Text* questionText2 = nullptr;
    Object* questionText2Obj = nullptr;
    GameManager* gameManager = nullptr;

    // The answer buttons (`answerObj_1`.., `buttonAnswer_1`.., `answerImg_1`..,
    // `answer_1`..) and the verdict banner (`plashka`, `photoAnim`, ...).
    AnswerBoard answers;
    int chooseAnswer = 0;
    int answerCount = 0;  // wrong answers to the current question

    // The fifty-fifty and the expert (`hintObj`, `joeObj`, `joeHint`, ...).
    HintButtons hints{ClassicHints};

    Object* gameScreen = nullptr;  // takes the answer and hint keys

    // The pause button on the question screen (Esc presses it): the panel's
    // way back to the menu keeps the question for the next Play.
    Object* pauseBtn = nullptr;

    // The ball count over the question.
    Text* ballsText = nullptr;

    // The top bar's lives, which the tutorial points at (where the layout
    // has them).
    Image* livesObj = nullptr;
    // The tutorial of the first classic game: 0 before it, 1 once its first
    // marks (the answers, the lives, the hints) have shown on the question,
    // 2 once the first verdict has brought its last mark (how the run goes on).
    int tutorialStep = 0;

    void ChooseMode();
    // Fills the screen with a question of one kind (1 to 11).
    void PrepareQuestion(int kind);
    // The draw of four rows for the current kind.
    void GetRandomIndex();

    void ChooseAnswer_1() { ChooseAnswer(0); }
    void ChooseAnswer_2() { ChooseAnswer(1); }
    void ChooseAnswer_3() { ChooseAnswer(2); }
    void ChooseAnswer_4() { ChooseAnswer(3); }
    void ShowPlashka();
    void CheckLives();
    void CheckAnswersCount();
    void ShowCorrectAnswer();
    void HidePlashka();
    void IdlePhoto();
    void ShowResultScreen();
    void RestoreAll();

    void Pause();
    // Whether the question on screen still waits for its answer; a decided
    // one is replaced when the player comes back to the menu.
    bool QuestionOpen() const { return _questionOpen; }

    void CheckHints();
    void HintFifty();
    void UseJoe();
    void CheckJoeLevelPlayers();
    void CheckJoeLevelClubs();
    void CheckJoeLevelPuzzle();
    void CheckJoeLevelChampionat();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    bool _questionOpen = false;

    void ChooseAnswer(int slot);
    void CoachQuestion();
    void CoachRun();
    void TutorialEnded();
    void ShowQuestion(Question&& drawn);
    void BlockInput();
};

}  // namespace tl
