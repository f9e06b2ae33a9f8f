#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "core/Params.h"
#include "economy/Statistics.h"

#include "platform/Animator.h"
#include "platform/Controller.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace tl {

class TournamentQuestionManager;

// The tournament's screens in order: loading with the connection check, the
// field of players counting down, the versus screen with the drawn opponent,
// the match, its result, and after the final the tournament-won screen.
// Between rounds the main scene is loaded again; what a round hands to the
// next lives in Params, and only for the run of one tournament.
class TournamentManager : public Controller {
    TL_CLASS(TournamentManager)
public:
    // Screens.
    Object* loadingScreen = nullptr;
    Object* playerCountScreen = nullptr;
    Object* versusScreen = nullptr;
    Object* gameScreen = nullptr;
    Object* pauseObj = nullptr;  // the match's pause button, shown with it
    Object* resultScreen = nullptr;
    Object* winTournamentScreen = nullptr;
    Object* noInternet = nullptr;
    TournamentQuestionManager* tournamentQuestionManager = nullptr;
    Animator* gameScreenAnim = nullptr;

    // Where the statistics count this tournament: a relaxed one counts
    // apart from the ranked ones, whose counts stand beside the leaderboard.
    static Statistics::Table StatisticsTable() {
        return Params::tournamentRelaxed ? Statistics::Table::Relaxed : Statistics::Table::Ranked;
    }

    // A relaxed tournament says so on its versus, match and result screens
    // (each mark a pill with its words).
    std::vector<Image*> relaxedMarks;
    // A relaxed tournament's screens between matches wait for the player:
    // "Continue" on the field's count, the versus screen and a match won
    // (Enter, A or a tap); ranked play moves on by itself, on its clock.
    std::vector<Object*> continueButtons;

    // Player count.
    Text* playerCountText = nullptr;
    Text* text_1 = nullptr;
    Text* text_2 = nullptr;

    // Versus.
    Text* playerName_1 = nullptr;
    Text* playerName_2 = nullptr;
    Image* playerFlag_1 = nullptr;
    Image* playerFlag_2 = nullptr;
    Text* versusRoundText = nullptr;  // "Round 3", or "Final"

    // The opponents: names and flags side by side, from tables/opponents.
    std::vector<std::string> botNames;
    std::vector<Picture> botFlags;
    int index = 0;

    // Match result.
    Object* winText = nullptr;
    Object* loseText = nullptr;
    Object* drawText = nullptr;
    Object* leaveText = nullptr;
    Object* placeText = nullptr;
    Object* countObj = nullptr;
    Text* countText = nullptr;
    Object* backButton = nullptr;
    Object* waitObj = nullptr;
    Object* winFx = nullptr;
    Object* loseFx = nullptr;
    // Both sides and the final score of the match.
    Image* resultPlayerFlag = nullptr;
    Image* resultBotFlag = nullptr;
    Text* resultScoreText = nullptr;

    // The tournament-won screen's prize, shown when it arrives, and its button.
    Object* rewardFx = nullptr;
    Object* winButton = nullptr;
    // The no-connection panel's two buttons, its text (which says so while a
    // try runs), and the loading screen's "Connecting..." line beneath it.
    Object* retryButton = nullptr;
    Object* menuButton = nullptr;
    Text* noInternetText = nullptr;
    Object* connectingLine = nullptr;
    // A try from the panel shows for at least this long.
    static constexpr double TryShownSeconds = 1.0;

    void ShowLoading();
    void ShowPlayerCountScreen();
    void ShowVersusScreen();
    void ShowGameScreen();
    void ShowResultScreen();
    void NextTournamentRoud();
    void AddTournamentReward();
    void SetTaskProgress();
    // Stores what the match earns (the final's win and prize, a late round's
    // task step) the moment its last question ends; once per match.
    void SettleMatch();
    bool MatchSettled() const { return _settledRound == Params::tournamentRound; }
    void StartCountDown();
    void StopCountDown();
    // The no-connection panel's two ways: ask again (the panel shows the
    // try, its button unavailable until the answer), or leave.
    void TryAgain();
    bool Trying() const { return _trying; }
    void BackToMenu();

    // The connection check: one GET of the check's address; `connected`
    // gets true when it answered without an error.
    void checkInternetConnection(std::function<void(bool connected)> callback);
    // The check's address: the setting, or the backend's health address.
    static std::string ConnectivityUrl();
    // The player's flag picture: the stored country code in lower case, or
    // the neutral flag when there is none or it has no picture.
    static Picture PlayerFlag();

    // The round table's place shown after a match lost in `round`.
    static std::string DrawPlace(int round);
    static constexpr int TournamentReward = 200;

protected:
    void OnCreate() override;
    void OnStart() override;

    void Continue();

private:
    // Moves on after `seconds`, or in a relaxed tournament when the
    // player presses the screen's "Continue".
    void MoveOn(Object* screen, size_t button, void (TournamentManager::*next)(), double seconds);
    void (TournamentManager::*_waiting)() = nullptr;
    Object* _waitingScreen = nullptr;
    Sequence CountDown();
    void LoadOpponents(std::string_view resource);
    SequenceHandle countDown;
    void Connected();
    void NotConnected();
    void SetTrying(bool trying);
    int _check = 0;         // the connection check whose answer still counts
    bool _trying = false;   // a try from the no-connection panel runs
    int _settledRound = 0;  // the round whose match has been stored
};

}  // namespace tl
