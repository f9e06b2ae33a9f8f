#include "online/PostToLeaderboard.h"

namespace tl {

TL_CONTROLLER(PostToLeaderboard)

void PostToLeaderboard::OnCreate() {
    Field("lastClassic", lastClassic);
    Field("lastTournament", lastTournament);
}

void PostToLeaderboard::PostValueOnLeaderboard(int score, bool) {
    if (score > lastClassic)
        lastClassic = score;
}

void PostToLeaderboard::PostValueOnLeaderboardTournament(int score, bool) {
    if (score > lastTournament)
        lastTournament = score;
}

}  // namespace tl
