#pragma once
#include "platform/Controller.h"

namespace tl {

// Posts the two scores to the online leaderboards. Until the online account
// exists, posting only remembers the best value posted.
class PostToLeaderboard : public Controller {
    TL_CLASS(PostToLeaderboard)
public:
    int lastClassic = 0;
    int lastTournament = 0;
    void PostValueOnLeaderboard(int score, bool refresh);
    void PostValueOnLeaderboardTournament(int score, bool refresh);

protected:
    void OnCreate() override;
};

}  // namespace tl
