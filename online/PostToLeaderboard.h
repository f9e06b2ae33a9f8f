#pragma once
#include <climits>
#include <string>
#include <string_view>

#include "platform/Controller.h"
#include "platform/Sequence.h"

namespace tl {

// Posts the player's two leaderboard values as backend statistics: only a
// value higher than the last one that reached the backend, at most once per
// interval per statistic, and after waiting a little for the login.
class PostToLeaderboard : public Controller {
    TL_CLASS(PostToLeaderboard)
public:
    static constexpr std::string_view PP_LAST_CLASSIC = "pf_last_sent_rating_classic";
    static constexpr std::string_view PP_LAST_TOUR = "pf_last_sent_rating_tournaments";
    static constexpr double LoginWaitSeconds = 5;

    int minPostIntervalSeconds = 10;
    double _lastPostClassicTs = -999;
    double _lastPostTournamentsTs = -999;
    int _lastClassicScore = INT_MIN;
    int _lastTournamentsScore = INT_MIN;

    void PostValueOnLeaderboard(int score, bool refresh);
    void PostValueOnLeaderboardTournament(int score, bool refresh);
    void PostStat(const std::string& statName, int score, bool refresh, bool isTournament);
    void DoPost(const std::string& statName, int score, bool isTournament);

protected:
    void OnCreate() override;

private:
    Sequence WaitAndPost(std::string statName, int score, bool refresh, bool isTournament);
};

}  // namespace tl
