#include "economy/Rewards.h"

#include "core/Params.h"
#include "core/PrefKeys.h"
#include "platform/Animator.h"
#include "platform/Prefs.h"

namespace tl {

void Wallet::AddCoins(int coins) {
    Params::money += coins;
    Prefs::SetInt(PrefKeys::Money, Params::money);
}

void Wallet::AddHints(int hints) {
    Params::hints += hints;
    Prefs::SetInt(PrefKeys::Hints, Params::hints);
}

bool Wallet::Spend(int price) {
    if (Params::money < price)
        return false;
    Params::money -= price;
    Prefs::SetInt(PrefKeys::Money, Params::money);
    return true;
}

void ShowAnimated(Object* o) {
    if (!o)
        return;
    o->Show();
    if (auto* a = o->Get<Animator>())
        a->SetTrigger("show");
}

void ShowRewardPopup(Object* popup, Text* count, Image* image, const std::string& amount, const Picture& picture) {
    if (count)
        count->text = amount;
    if (image)
        image->picture = picture;
    ShowAnimated(popup);
}

}  // namespace tl
