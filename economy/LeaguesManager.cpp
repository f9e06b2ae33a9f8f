#include "economy/LeaguesManager.h"

#include "core/Params.h"
#include "core/PrefKeys.h"
#include "platform/Prefs.h"

namespace tl {

TL_CONTROLLER(LeaguesManager)

void LeaguesManager::OnCreate() { TL_HANDLER(CheckLeague); }

void LeaguesManager::CheckLeague() {
    Params::currentLeague = Prefs::GetInt(PrefKeys::League, 0);
    if (Params::currentLeague > 14)
        Params::currentLeague = 14;
    Params::currentBalls = Prefs::GetInt(PrefKeys::CurrentBalls, 0);
}

}  // namespace tl
