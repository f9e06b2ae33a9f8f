#pragma once
#include <string>

#include "platform/Controller.h"
#include "platform/Geometry.h"
#include "platform/Sequence.h"
#include "platform/Ui.h"

namespace tl {

class GoogleInAppReview;

// The classic result screen, the new-league window and the report screen.
// A right answer earns a ball, coins, a task step and a step up the league
// ladder; the continue path leads on to the lives countdown, the offers, a
// new league or the next question.
class ResultManager : public Controller {
    TL_CLASS(ResultManager)
public:
    // The parameters of a mistake report, as the analytics event carries them.
    struct ParamsForReport {
        std::string name;
        int index = 0;
        std::string ToJson() const;
    };

    Text* title = nullptr;
    Object* nextBtn = nullptr;
    Object* restartBtn = nullptr;
    // With the lives out, the lost question's way on: the lives countdown.
    Object* livesOutBtn = nullptr;
    Object* backBtn = nullptr;
    Color correctColor{0.49f, 0.94f, 0.54f, 1};  // #7CF08A
    Color wrongColor{1.0f, 0.54f, 0.50f, 1};     // #FF8A80
    Object* rewardObj = nullptr;
    Object* progressObj = nullptr;
    Object* livesObj = nullptr;
    Object* completeObj = nullptr;
    Object* failObj = nullptr;
    Text* lives = nullptr;
    Image* progressBar = nullptr;
    Object* newLeagueWindow = nullptr;
    Object* confetiFX = nullptr;
    Object* confetiFXSmall = nullptr;
    Object* rateUs = nullptr;
    Object* SocialNetwork = nullptr;
    Object* offerScreen = nullptr;
    Object* thanksObj = nullptr;
    Object* reportObj = nullptr;
    Object* reportScreen = nullptr;
    float currentLeagueProgressCount = 0;
    float targetLeagueProgressCount = 0;
    // The league bar's cup and name, and the "+3" that flies up when the coins arrive.
    Image* progressLeagueImg = nullptr;
    Text* progressLeagueName = nullptr;
    Object* coinsFlyFX = nullptr;

    void ShowResult();
    void SendToAppmetricaBalls();
    void ShowLeagueProgress();
    void AddMoney();
    void CheckOffer();
    void ShowOfferScreen();
    void Continue();
    void Restart();
    void OpenCountdown();
    void BackMenu();
    void ShowNewLeagueScreen();
    void ShowReport();
    void SendReport();
    void CloseReport();

    // The analytics event of a mistake report for a question kind; empty
    // for the kinds that are not reported.
    static std::string ReportEventName(int questionKind);

protected:
    void OnCreate() override;

private:
    Sequence FillBar(float from, float to);
    Object* resultScreen = nullptr;
    SequenceHandle _fill;
};

}  // namespace tl
