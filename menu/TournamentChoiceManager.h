#pragma once
#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

// The way to play a tournament, asked when one starts from the mode list:
// ranked (ten seconds a question, the wins posted to the leaderboard) or
// relaxed (thirty seconds, the same prizes, nothing posted). The choice is
// remembered: the next time the panel opens on it, and Enter takes it.
class TournamentChoiceManager : public Controller {
    TL_CLASS(TournamentChoiceManager)
public:
    Object* choiceScreen = nullptr;
    Object* rankedButton = nullptr;
    Object* relaxedButton = nullptr;
    Object* closeButton = nullptr;

    // The mode list's tournament button.
    // The tournament's first-time card first, the first time.
    void ShowChoice();
    void PlayRanked();
    void PlayRelaxed();
    void CloseChoice();

    // The way last chosen (ranked until the player picks relaxed).
    static bool RelaxedChosen();

protected:
    void OnCreate() override;

private:
    void AskWay();
    void Play(bool relaxed);
};

}  // namespace tl
