#include "economy/LeaguesManager.h"

#include <algorithm>
#include <string>

#include "core/Params.h"
#include "core/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace tl {

TL_CONTROLLER(LeaguesManager)

namespace {
constexpr std::array<std::string_view, LeaguesManager::LeagueCount> NameKeys = {
    "key_amateur_3", "key_amateur_2", "key_amateur_1", "key_stars_3", "key_stars_2",
    "key_stars_1",   "key_prof_3",    "key_prof_2",    "key_prof_1",  "key_super_3",
    "key_super_2",   "key_super_1",   "key_champ_3",   "key_champ_2", "key_champ_1",
};
}  // namespace

std::string_view LeaguesManager::NameKey(int index) { return NameKeys[size_t(ShownIndex(index))]; }

Picture LeaguesManager::Cup(int index) { return {"leagues/" + std::to_string(ShownIndex(index))}; }

void LeaguesManager::OnCreate() {
    league.clear();
    for (int i = 0; i < LeagueCount; ++i)
        league.push_back(Cup(i));
    needBalls.assign(DefaultNeedBalls.begin(), DefaultNeedBalls.end());
    for (int i = 0; i < LeagueCount; ++i)
        Field("needBalls[" + std::to_string(i) + "]", needBalls[size_t(i)]);
    TL_BIND(leagueImg);
    TL_BIND(leagueName);
    TL_HANDLER(CheckLeague);
    TL_HANDLER(ShowLeague);
}

int LeaguesManager::NeedBallsOf(int index) const {
    if (needBalls.empty())
        return DefaultNeedBalls[0];
    int n = needBalls[size_t(std::clamp(index, 0, int(needBalls.size()) - 1))];
    return n > 0 ? n : 1;
}

void LeaguesManager::CheckLeague() {
    int stored = Prefs::GetInt(PrefKeys::League, 0);
    if (stored >= LeagueCount)
        Prefs::SetInt(PrefKeys::League, LastLeague);
    // A negative league cannot come from play; it would index outside the ladder.
    else if (stored < 0)
        Prefs::SetInt(PrefKeys::League, 0);
    Params::currentLeague = Prefs::GetInt(PrefKeys::League, 0);
    Params::currentBalls = Prefs::GetInt(PrefKeys::CurrentBalls, 0);
    Params::needBalls = NeedBallsOf(Params::currentLeague);
}

void LeaguesManager::ShowLeague() {
    Params::currentLeague = Prefs::GetInt(PrefKeys::League, 0);
    Log::Info("League" + std::to_string(Params::currentLeague));
    int shown = ShownIndex(Params::currentLeague);
    leagueImg->picture = shown < int(league.size()) ? league[size_t(shown)] : Cup(shown);
    leagueName->SetKey(std::string(NameKey(shown)));
}

}  // namespace tl
