#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

// The league ladder: fifteen leagues, each with its cup, its name and the
// balls it takes to climb out of it. Loads the stored league at every start
// of the main scene and shows a league's cup and name on the new-league window.
class LeaguesManager : public Controller {
    TL_CLASS(LeaguesManager)
public:
    static constexpr int LeagueCount = 15;
    static constexpr int LastLeague = LeagueCount - 1;

    // Balls per league, lowest league first. Every count is one that 32-bit
    // steps of 1/N really sum up to 1 in N answers (12, 19, 23, 27, 28 ...
    // would take one answer more). The last league is never left, its count
    // is only loaded.
    static constexpr std::array<int, LeagueCount> DefaultNeedBalls = {5,  6,  7,  8,  10, 11, 13, 15,
                                                                      17, 20, 22, 25, 29, 34, 40};

    std::vector<Picture> league;  // by league index: "leagues/0" .. "leagues/14"
    std::vector<int> needBalls;   // by league index
    Image* leagueImg = nullptr;
    Text* leagueName = nullptr;

    void CheckLeague();
    void ShowLeague();

    // The balls of a league (the nearest end of the ladder for an index outside it).
    int NeedBallsOf(int index) const;
    // What shows for a league index: any index outside 1..14 shows as league 0.
    static int ShownIndex(int index) { return index >= 1 && index <= LastLeague ? index : 0; }
    static std::string_view NameKey(int index);
    static Picture Cup(int index);

protected:
    void OnCreate() override;
};

}  // namespace tl
