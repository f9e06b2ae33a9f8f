#include "economy/Wallet.h"

#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/Rewards.h"
#include "platform/Prefs.h"

namespace tl {
namespace {

void StoreHints(int hints) {
    Params::hints += hints;
    Prefs::SetInt(PrefKeys::Hints, Params::hints);
}

}  // namespace

void Wallet::AddCoins(int coins) {
    Params::money += coins;
    Prefs::SetInt(PrefKeys::Money, Params::money);
    SayPaid(RewardIcon::Coins, coins);
}

bool Wallet::Spend(int price) {
    if (Params::money < price)
        return false;
    Params::money -= price;
    Prefs::SetInt(PrefKeys::Money, Params::money);
    return true;
}

void HintStock::Add(int hints) {
    StoreHints(hints);
    SayPaid(RewardIcon::Hints, hints);
}

bool HintStock::Use() {
    if (Params::hints <= 0)
        return false;
    Params::hints -= 1;
    Prefs::SetInt(PrefKeys::Hints, Params::hints);
    return true;
}

bool HintStock::UseOrBuy(int price) {
    // A stock below zero (an old save) is first bought back up to one.
    while (Params::hints <= 0) {
        if (!Wallet::Spend(price))
            return false;
        // Bought to be used at once: nothing is paid to read aloud.
        StoreHints(1);
    }
    return Use();
}

}  // namespace tl
