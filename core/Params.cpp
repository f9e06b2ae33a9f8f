#include "core/Params.h"

#include <functional>
#include <vector>

#include "platform/Registry.h"

namespace tl {
namespace {
// What a fresh process starts with, taken from the initialisers in Params.h
// when the fields are registered (before main runs), so that the defaults
// are written in one place only.
std::vector<std::function<void()>>& Initial() {
    static std::vector<std::function<void()>> restore;
    return restore;
}
// Registered before main runs, so every run (and every test) can reach them.
const bool registered = (Params::RegisterFields(), true);
}  // namespace

void Params::RegisterFields() {
    // Only the first registration sees the initial values.
    const bool first = Initial().empty();
#define TL_PARAM(f)                                   \
    StaticFields::Register("Params." #f, &Params::f); \
    if (first)                                        \
    Initial().push_back([v = Params::f] { Params::f = v; })
    TL_PARAM(lives);
    TL_PARAM(money);
    TL_PARAM(hints);
    TL_PARAM(rewardClassicMode);
    TL_PARAM(restoreLivesCost);
    TL_PARAM(hintFiftyCost);
    TL_PARAM(joeHintCost);
    TL_PARAM(topLeaguePrizeMoney);
    TL_PARAM(topLeaguePrizeHints);
    TL_PARAM(topLeaguePrizeLives);
    TL_PARAM(topLeagueRevive);
    TL_PARAM(expertImproveCost_1);
    TL_PARAM(expertImproveCost_2);
    TL_PARAM(expertImproveCost_3);
    TL_PARAM(expertImproveCost_4);
    TL_PARAM(expertImproveCost_5);
    TL_PARAM(expertImproveCost_6);
    TL_PARAM(shopLivesCost);
    TL_PARAM(shopHintCost);
    TL_PARAM(maxPlayers);
    TL_PARAM(maxClubs);
    TL_PARAM(maxCombo);
    TL_PARAM(maxUniform);
    TL_PARAM(maxCountry);
    TL_PARAM(maxStadium);
    TL_PARAM(maxUefa);
    TL_PARAM(maxFifa);
    TL_PARAM(maxGoldenBall);
    TL_PARAM(maxUefaMembers);
    TL_PARAM(maxGoldenMembers);
    TL_PARAM(maxTopLeague);
    TL_PARAM(currentMode);
    TL_PARAM(currentCorrectIndex);
    TL_PARAM(guess);
    TL_PARAM(currentLeague);
    TL_PARAM(currentBalls);
    TL_PARAM(needBalls);
    TL_PARAM(isNewLeague);
    TL_PARAM(isTimer);
    TL_PARAM(progressTask_1);
    TL_PARAM(progressTask_2);
    TL_PARAM(dailyRewardDay);
    TL_PARAM(tournamentRound);
    TL_PARAM(tournamentQuestion);
    TL_PARAM(tournamentBotName);
    TL_PARAM(tournamentBotFlag);
    TL_PARAM(tournamentBotScore);
    TL_PARAM(tournamentPlayerScore);
    TL_PARAM(correctTournamentAnswer);
    TL_PARAM(playerAnswered);
    TL_PARAM(tournamentBotAnswered);
    TL_PARAM(isTournamentWin);
    TL_PARAM(isTournamentEnd);
    TL_PARAM(tournamentPlayerCount);
    TL_PARAM(tournamentRelaxed);
    TL_PARAM(correctTopLeagueAnswer);
    TL_PARAM(offerCounter);
    TL_PARAM(ruletkaOfferCount);
    TL_PARAM(adsPlacement);
    TL_PARAM(isVibroOn);
    TL_PARAM(push_1_EN);
    TL_PARAM(push_2_EN);
    TL_PARAM(push_1_PT);
    TL_PARAM(push_2_PT);
    TL_PARAM(push_1_ES);
    TL_PARAM(push_2_ES);
    TL_PARAM(push_1_DE);
    TL_PARAM(push_2_DE);
    TL_PARAM(push_1_IT);
    TL_PARAM(push_2_IT);
    TL_PARAM(push_1_RU);
    TL_PARAM(push_2_RU);
#undef TL_PARAM
}

void Params::ResetToInitial() {
    for (auto& restore : Initial())
        restore();
}

}  // namespace tl
