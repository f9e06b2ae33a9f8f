#include "online/PostToLeaderboard.h"

#include <algorithm>

#include "core/PrefKeys.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tl {

TL_CONTROLLER(PostToLeaderboard)

// What differs between the boards is data: the statistic's name, where the
// last value sent and the best one kept are stored, and the fields that hold
// the last post's moment and value in this run.
struct PostToLeaderboard::Statistic {
    Board board;
    std::string_view name;
    std::string_view lastSentKey;
    std::string_view unsentKey;
    std::string_view lacksKey;  // empty: every backend has it
    double PostToLeaderboard::*lastPostTs;
    int PostToLeaderboard::*lastScore;
};

namespace {

// The ticket of the login at which a backend marked as lacking a statistic
// was asked once more: it is asked again at each new login (each start of
// the game), so a statistic the backend gains later is found, but not at
// every value in between.
std::string& AskedAgainWithTicket() {
    static std::string ticket;
    return ticket;
}

}  // namespace

const PostToLeaderboard::Statistic& PostToLeaderboard::Of(Board board) {
    static constexpr Statistic Statistics[] = {
        {Board::Classic, "rating_classic", PrefKeys::LastSentRatingClassic, PrefKeys::UnsentRatingClassic, "",
         &PostToLeaderboard::_lastPostClassicTs, &PostToLeaderboard::_lastClassicScore},
        {Board::Tournaments, "rating_tournaments", PrefKeys::LastSentRatingTournaments,
         PrefKeys::UnsentRatingTournaments, "", &PostToLeaderboard::_lastPostTournamentsTs,
         &PostToLeaderboard::_lastTournamentsScore},
        {Board::Daily, "rating_daily", PrefKeys::LastSentRatingDaily, PrefKeys::UnsentRatingDaily,
         PrefKeys::LacksRatingDaily, &PostToLeaderboard::_lastPostDailyTs, &PostToLeaderboard::_lastDailyScore},
    };
    return Statistics[static_cast<size_t>(board)];
}

std::string_view PostToLeaderboard::StatisticName(Board board) { return Of(board).name; }

bool PostToLeaderboard::BackendLacks(Board board) {
    const Statistic& s = Of(board);
    return !s.lacksKey.empty() && Prefs::HasKey(s.lacksKey) && Prefs::GetString(s.lacksKey) == Backend::Get().TitleId();
}

void PostToLeaderboard::NoteAnswer(Board board, bool found) {
    const Statistic& s = Of(board);
    if (s.lacksKey.empty())
        return;
    if (!found) {
        Log::Warning("PF " + std::string(s.name) + ": the backend has no such statistic");
        Prefs::SetString(s.lacksKey, Backend::Get().TitleId());
    } else if (Prefs::HasKey(s.lacksKey)) {
        Prefs::DeleteKey(s.lacksKey);
    } else {
        return;
    }
    Prefs::SaveOrWarn();
}

void PostToLeaderboard::OnCreate() {
    if (auto interval = Setting("minPostIntervalSeconds"); !interval.empty())
        minPostIntervalSeconds = std::atoi(interval.c_str());
    TL_FIELD(minPostIntervalSeconds);
    TL_FIELD(_lastPostClassicTs);
    TL_FIELD(_lastPostTournamentsTs);
    TL_FIELD(_lastPostDailyTs);
    TL_FIELD(_lastClassicScore);
    TL_FIELD(_lastTournamentsScore);
    TL_FIELD(_lastDailyScore);
    // For the test driver: "call PostToLeaderboard.PostValueOnLeaderboard 12".
    Operation("PostValueOnLeaderboard",
              [this](std::string_view arg) { PostValueOnLeaderboard(std::atoi(std::string(arg).c_str()), false); });
    Operation("PostValueOnLeaderboardTournament", [this](std::string_view arg) {
        PostValueOnLeaderboardTournament(std::atoi(std::string(arg).c_str()), false);
    });
    Operation("PostValueOnLeaderboardDaily", [this](std::string_view arg) {
        PostValueOnLeaderboardDaily(std::atoi(std::string(arg).c_str()), false);
    });
}

namespace {

// Keeps the better of the value already kept and this one.
void KeepUnsent(std::string_view key, int score) {
    if (!Prefs::HasKey(key) || Prefs::GetInt(key) < score)
        Prefs::SetInt(key, score);
}

}  // namespace

void PostToLeaderboard::OnStart() {
    // A value kept by an earlier scene or run goes out as soon as it can.
    if (Backend::Get().IsClientLoggedIn())
        SendUnsent();
}

void PostToLeaderboard::SendUnsent() {
    for (Board board : {Board::Classic, Board::Tournaments, Board::Daily})
        SendUnsent(board);
}

void PostToLeaderboard::SendUnsent(Board board) {
    const Statistic& s = Of(board);
    if (!Prefs::HasKey(s.unsentKey))
        return;
    int score = Prefs::GetInt(s.unsentKey);
    if (Prefs::GetInt(s.lastSentKey, this->*s.lastScore) >= score) {
        Prefs::DeleteKey(s.unsentKey);
        return;
    }
    PostStat(board, score, false);
}

void PostToLeaderboard::PostValueOnLeaderboard(int score, bool refresh) { PostStat(Board::Classic, score, refresh); }

void PostToLeaderboard::PostValueOnLeaderboardTournament(int score, bool refresh) {
    PostStat(Board::Tournaments, score, refresh);
}

void PostToLeaderboard::PostValueOnLeaderboardDaily(int score, bool refresh) { PostStat(Board::Daily, score, refresh); }

void PostToLeaderboard::PostStat(Board board, int score, bool refresh) {
    const Statistic& s = Of(board);
    const std::string statName(s.name);
    int cached = Prefs::GetInt(s.lastSentKey, this->*s.lastScore);
    if (!refresh) {
        // The throttle comes first: a better value inside the interval is dropped too.
        double wait = minPostIntervalSeconds - (GameClock::RealtimeSinceStartup() - this->*s.lastPostTs);
        if (wait > 0) {
            Log::Info("PF " + statName + ": throttled");
            // Kept, and sent when the interval is over.
            if (cached < score) {
                KeepUnsent(s.unsentKey, score);
                InvokeHandle& retry = _retry[static_cast<size_t>(board)];
                retry.Cancel();
                retry = InvokeLater([this, board] { SendUnsent(board); }, wait + 0.05);
            }
            return;
        }
        if (cached >= score) {
            Log::Info("PF " + statName + ": skip (no improvement) cached=" + std::to_string(cached) +
                      " new=" + std::to_string(score));
            return;
        }
    }
    if (!refresh)
        KeepUnsent(s.unsentKey, score);
    if (BackendLacks(board)) {
        // Asked once more at each login; kept meanwhile.
        const std::string& ticket = Backend::Session().ticket;
        if (ticket.empty() || ticket == AskedAgainWithTicket()) {
            Log::Info("PF " + statName + ": the backend has no such statistic, kept");
            return;
        }
        AskedAgainWithTicket() = ticket;
    }
    if (Backend::Get().IsClientLoggedIn())
        DoPost(board, score);
    else
        StartSequence(WaitAndPost(board, score));
}

Sequence PostToLeaderboard::WaitAndPost(Board board, int score) {
    double start = GameClock::RealtimeSinceStartup();
    while (!Backend::Get().IsClientLoggedIn() && GameClock::RealtimeSinceStartup() - start < LoginWaitSeconds)
        co_await NextFrame();
    if (Backend::Get().IsClientLoggedIn())
        DoPost(board, score);
    else
        Log::Warning("PF " + std::string(StatisticName(board)) + ": not logged in, kept until the next login");
}

void PostToLeaderboard::DoPost(Board board, int score) {
    const std::string statName(StatisticName(board));
    Json request = {{"Statistics", Json::array({{{"StatisticName", statName}, {"Value", score}}})}};
    Handle<PostToLeaderboard> self(this, Life());
    Backend::Get().Call("UpdatePlayerStatistics", std::move(request),
                        [self, board, statName, score](const BackendReply& reply) {
                            const Statistic& s = Of(board);
                            if (!reply.ok) {
                                // The value stays kept: a backend without the
                                // statistic is asked again at the next login.
                                if (reply.error.error == "StatisticNotFound") {
                                    NoteAnswer(board, false);
                                    AskedAgainWithTicket() = Backend::Session().ticket;
                                } else {
                                    Log::Error(reply.error.Report());
                                }
                                return;
                            }
                            NoteAnswer(board, true);
                            // The backend holds the value now: the cache says so even when
                            // the scene was reloaded meanwhile.
                            Prefs::SetInt(s.lastSentKey, score);
                            if (Prefs::HasKey(s.unsentKey) && Prefs::GetInt(s.unsentKey) <= score)
                                Prefs::DeleteKey(s.unsentKey);
                            Prefs::SaveOrWarn();
                            PostToLeaderboard* post = self.Get();
                            if (!post)
                                return;
                            Log::Info("PF " + statName + ": score posted " + std::to_string(score));
                            post->*s.lastPostTs = GameClock::RealtimeSinceStartup();
                            post->*s.lastScore = score;
                        });
}

}  // namespace tl
