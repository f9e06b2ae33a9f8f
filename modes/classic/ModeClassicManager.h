#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace tl {

class GameManager;

// The classic game screen: draws a question of one of the eleven kinds,
// judges the answers, spends lives and hands over to the result screen, and
// runs the fifty-fifty and expert hints.
//
// Kinds: 1 and 3 player portrait (3 asks the clubs expert), 2 club crest,
// 4 career path, 5 kit, 6 player's national team, 7 club's country,
// 8 stadium, 9 European cup, 10 world cup, 11 golden ball.
class ModeClassicManager : public Controller {
    TL_CLASS(ModeClassicManager)
public:
    // The question.
    Text* answer_1 = nullptr;
    Text* answer_2 = nullptr;
    Text* answer_3 = nullptr;
    Text* answer_4 = nullptr;
    int index1 = 0, index2 = 0, index3 = 0, index4 = 0;
    int correctAnswer = 0;  // slot of the right answer, 0 is answer_1
    std::vector<int> numbers;
    int max = 0;
    Image* questionImage = nullptr;
    Text* questionText = nullptr;
    Text* questionText2 = nullptr;
    Object* questionText2Obj = nullptr;
    GameManager* gameManager = nullptr;

    // Answering.
    Button* buttonAnswer_1 = nullptr;
    Button* buttonAnswer_2 = nullptr;
    Button* buttonAnswer_3 = nullptr;
    Button* buttonAnswer_4 = nullptr;
    Image* answerImg_1 = nullptr;
    Image* answerImg_2 = nullptr;
    Image* answerImg_3 = nullptr;
    Image* answerImg_4 = nullptr;
    Object* gameScreen = nullptr;  // takes the answer and hint keys
    Object* answerObj_1 = nullptr;
    Object* answerObj_2 = nullptr;
    Object* answerObj_3 = nullptr;
    Object* answerObj_4 = nullptr;
    Picture correctSprite{"ui/answer_correct"};
    Picture wrongSprite{"ui/answer_wrong"};
    Picture defaultSprite{"ui/answer_neutral"};
    Object* plashka = nullptr;
    Text* plashkaText = nullptr;
    Image* plashkaSprite = nullptr;
    // The ribbon art is already green or red; the tints only warm it up.
    Color correctColor{0.92f, 1.0f, 0.92f, 1.0f};
    Color wrongColor{1.0f, 0.93f, 0.93f, 1.0f};
    Picture correctPlashka{"ui/verdict_correct"};
    Picture wrongPlashka{"ui/verdict_wrong"};
    Animator* photoAnim = nullptr;
    Object* fxCorrect = nullptr;
    Object* fxWrong = nullptr;
    int chooseAnswer = 0;
    int answerCount = 0;  // wrong answers to the current question

    // Hints.
    Object* hintObj = nullptr;
    Object* lampObj = nullptr;
    Object* coinsObj = nullptr;
    Object* hintFx = nullptr;
    Object* joeObj = nullptr;
    Object* joePopup = nullptr;
    Text* joeText = nullptr;
    std::string joeHint;
    int joeChance = 0;

    // The ball count over the question.
    Text* ballsText = nullptr;

    void ChooseMode();
    // Fills the screen with a question of one kind (1 to 11).
    void PrepareQuestion(int kind);

    void PreparePlayerQuestion();
    void PrepareClubsQuestion();
    void PrepareComboQuestion();
    void PrepareUniformQuestion();
    void PreparePlayerCountryQuestion();
    void PrepareClubCountryQuestion();
    void PrepareStadiumQuestion();
    void PrepareUefaQuestion();
    void PrepareFifaQuestion();
    void PrepareGoldenBallQuestion();
    void GetRandomIndex();
    void GetRandomCorrectAnswer();
    void GetRandomCorrectAnswerClubs();
    void GetRandomCorrectAnswerCombo();
    void GetRandomCorrectAnswerUniform();
    void GetRandomCorrectAnswerStadium();

    void ChooseAnswer_1() { ChooseAnswer(1); }
    void ChooseAnswer_2() { ChooseAnswer(2); }
    void ChooseAnswer_3() { ChooseAnswer(3); }
    void ChooseAnswer_4() { ChooseAnswer(4); }
    void ShowPlashka();
    void CheckLives();
    void CheckAnswersCount();
    void ShowCorrectAnswer();
    void HidePlashka();
    void IdlePhoto();
    void ShowResultScreen();
    void RestoreAll();

    void CheckHints();
    void HintFifty();
    void UseJoe();
    void CheckJoeLevelPlayers();
    void CheckJoeLevelClubs();
    void CheckJoeLevelPuzzle();
    void CheckJoeLevelChampionat();

    // How often a fact question may be drawn again because its right answer
    // was among the candidates before the tables are taken to be broken.
    static constexpr int MaxRedraws = 1000;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    enum class FactKind { PlayerCountry, ClubCountry, Uefa, Fifa, GoldenBall };
    void ChooseAnswer(int slot);
    void PrepareFactQuestion(FactKind kind);
    void FillPictureAnswers(std::string (*answerOf)(int id));
    void PlaceCorrectAnswer(const std::vector<Picture>* pictures);
    void ShowQuestionPicture(const std::vector<Picture>* pictures, int id);
    void SetQuestion(std::string_view key, bool showYear);
    void CheckJoeLevel(std::string_view prefKey);
    void ShowAnswerLook(int slot, const Picture& sprite, float alpha, bool judged);
    void SpawnVerdictEffect(Object* effectTemplate);
    void OnKey(Key key);

    Text* AnswerText(int slot) const;
    Button* AnswerButton(int slot) const;
    Image* AnswerImage(int slot) const;
    Object* AnswerObject(int slot) const;
    int IndexOfSlot(int slot) const;
};

}  // namespace tl
