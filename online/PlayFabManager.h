#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Backend.h"
#include "platform/Controller.h"
#include "platform/Json.h"
#include "platform/Ui.h"

namespace tl {

class UILeaderboardItem;

// The player's online account: a generated account registered on the first
// start and logged into on later ones, the display name, the country, and
// the leaderboard views (classic, tournaments, the daily puzzle's streak).
class PlayFabManager : public Controller {
    TL_CLASS(PlayFabManager)
public:
    static constexpr std::string_view EMAIL_ACCOUNT = "Email";
    static constexpr std::string_view PASSWORD = "password";
    static constexpr std::string_view LOGIN_MODE = "LOGIN_TYPE";
    static constexpr std::string_view LEADERBOARD_STRING = "rating_classic";
    static constexpr std::string_view TOURNAMENT_LEADERBOARD_STRING = "rating_tournaments";
    static constexpr std::string_view DAILY_LEADERBOARD_STRING = "rating_daily";
    static constexpr std::string_view CONTESTANT = "Player";
    static std::string PLAYFAB_GAMEID();

    TextInput* inputName = nullptr;
    std::vector<Button*> loginItems;
    std::vector<Button*> logoutItems;
    Object* loaderName = nullptr;
    std::string playerID;
    bool _initLoginStarted = false;

    // The leaderboard view.
    Object* leaderboardPanel = nullptr;
    Object* loadingLeaderboard = nullptr;
    Object* unavailableLeaderboard = nullptr;  // shown when the backend could not answer
    Text* valueHead = nullptr;                 // "Balls", "Wins" or "Streak" above the values
    std::vector<Object*> tabs;                 // classic, tournaments, daily, in a row
    Object* localNote = nullptr;               // says the built-in backend's boards are this computer's
    std::vector<UILeaderboardItem*> lstLeader;
    Picture defaultAvatar{"flags/0"};
    static inline std::vector<Json> leaderboardItems;

    void AfterLoginSteps(bool login);
    void EnsureLoggedIn();
    void LoginWithEmail(bool firstTime);
    void ValidateNewAccountCreation();
    void GeneratePlayerName();
    void GeneratePlayerID();
    void ContinueSignUp();
    void UpdateName(std::string_view unused);
    void GetCountryCode(const std::string& playFabId);
    void SendToAppmetricaName();
    void InitNLogin() {}
    static int LoginMode();
    static void SetLoginMode(int mode);

    void ShowLeaderboard();
    void ShowTournamentLeaderboard();
    // The daily puzzle's best streaks; its tab shows only where the backend
    // has that statistic.
    void ShowDailyLeaderboard();
    void HideLeaderboard();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void AskLeaderboard(size_t tab);
    void LayOutTabs();
    void FillLeaderboard(const Json& entries);
    void CollectLeaderboardRows();
    void OnSessionLost();
    Handle<PlayFabManager> Self() { return Handle<PlayFabManager>(this, Life()); }
    bool _reloginStarted = false;
};

}  // namespace tl
