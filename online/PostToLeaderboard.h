#pragma once
#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "platform/Controller.h"
#include "platform/Scheduler.h"
#include "platform/Sequence.h"

namespace tl {

// The player's leaderboard values, each a backend statistic of its own.
enum class Board { Classic, Tournaments, Daily };

// Posts the player's leaderboard values as backend statistics: only a value
// higher than the last one that reached the backend, at most once per
// interval per statistic, and after waiting a little for the login. A better
// value that has to wait (inside the interval, or with no login yet) is kept
// in the preference store and sent when the interval ends or after the next
// login, so the board never lags behind what the player holds. Each value
// goes in a request of its own: a backend without one of the statistics
// refuses that one alone.
class PostToLeaderboard : public Controller {
    TL_CLASS(PostToLeaderboard)
public:
    static constexpr std::string_view PP_LAST_CLASSIC = "pf_last_sent_rating_classic";
    static constexpr std::string_view PP_LAST_TOUR = "pf_last_sent_rating_tournaments";
    static constexpr double LoginWaitSeconds = 5;

    int minPostIntervalSeconds = 10;
    double _lastPostClassicTs = -999;
    double _lastPostTournamentsTs = -999;
    double _lastPostDailyTs = -999;
    int _lastClassicScore = INT_MIN;
    int _lastTournamentsScore = INT_MIN;
    int _lastDailyScore = INT_MIN;

    void PostValueOnLeaderboard(int score, bool refresh);
    void PostValueOnLeaderboardTournament(int score, bool refresh);
    // The daily puzzle's best streak.
    void PostValueOnLeaderboardDaily(int score, bool refresh);
    void PostStat(Board board, int score, bool refresh);
    void DoPost(Board board, int score);
    // Sends the kept values that are still better than what the board has.
    void SendUnsent();

    // The statistic's name on the backend ("rating_daily").
    static std::string_view StatisticName(Board board);
    // True once this backend (its title) answered that it has no such
    // statistic: its board is not offered. Only the daily puzzle's streak,
    // which came after the first two, can be missing.
    static bool BackendLacks(Board board);
    // What the backend said of a board it was asked for: a StatisticNotFound
    // answer marks the statistic missing there, a good answer clears that.
    static void NoteAnswer(Board board, bool found);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    struct Statistic;
    static const Statistic& Of(Board board);
    Sequence WaitAndPost(Board board, int score);
    void SendUnsent(Board board);
    std::array<InvokeHandle, 3> _retry;
};

}  // namespace tl
