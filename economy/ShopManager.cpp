#include "economy/ShopManager.h"

#include <functional>
#include <string>
#include <vector>

#include "ads/ApplovinManager.h"
#include "core/AudioManager.h"
#include "core/Params.h"
#include "economy/Lives.h"
#include "economy/Rewards.h"
#include "economy/Wallet.h"
#include "platform/Analytics.h"
#include "platform/Modal.h"

namespace tl {

TL_CONTROLLER(ShopManager)

void ShopManager::OnCreate() {
    ApplovinManager::OnReward(AdPlacement::ShopCoins, *this, [this] { AddFreeCoins(); });
    icons = RewardIcons;
    TL_BIND(rewardObj);
    TL_BIND(rewardCount);
    TL_BIND(rewardImg);
    TL_BIND(shopScreen);
    TL_BIND(livesPrice);
    TL_BIND(hintsPrice);
    TL_BIND(closeBtn);
    TL_BIND(rewardOkBtn);
    TL_BIND(buyLivesBtn);
    TL_BIND(buyHintsBtn);
    TL_HANDLER(BuyLives);
    TL_HANDLER(BuyHints);
    TL_HANDLER(FreeCoins);
    TL_HANDLER(AddFreeCoins);
    TL_HANDLER(ShowShop);
    TL_HANDLER(CloseShop);
    TL_HANDLER(CloseReward);
    Modal::Attach(shopScreen, {.back = closeBtn});
    Modal::Attach(rewardObj, {.back = rewardOkBtn, .ok = rewardOkBtn});
}

void ShopManager::OnStart() {
    if (livesPrice)
        livesPrice->text = std::to_string(Params::shopLivesCost);
    if (hintsPrice)
        hintsPrice->text = std::to_string(Params::shopHintCost);
}

void ShopManager::OnFrame() {
    // Short of coins, a price looks unavailable: the press would do nothing.
    buyLivesBtn->interactable = Params::money >= Params::shopLivesCost;
    buyHintsBtn->interactable = Params::money >= Params::shopHintCost;
}

void ShopManager::ShowReward(int amount, int icon) {
    ShowRewardPopup(rewardObj, rewardCount, rewardImg, std::to_string(amount), icons[size_t(icon)]);
    AudioManager::PlayIfLive("purchase");
}

void ShopManager::BuyLives() {
    if (!Wallet::Spend(Params::shopLivesCost))
        return;
    Lives::Grant(LivesBought);
    ShowReward(LivesBought, int(RewardIcon::Lives));
    Analytics::First().Event("SHOP Buy Lives");
}

void ShopManager::BuyHints() {
    if (!Wallet::Spend(Params::shopHintCost))
        return;
    HintStock::Add(HintsBought);
    ShowReward(HintsBought, int(RewardIcon::Hints));
    // The modes' hint buttons change from their price look to their hint look at once.
    for (const auto& refresh : HintScreens())
        refresh();
    Analytics::First().Event("SHOP Buy Hints");
}

std::vector<std::function<void()>>& ShopManager::HintScreens() {
    static std::vector<std::function<void()>> screens;
    return screens;
}

void ShopManager::OnHintsBought(std::function<void()> refresh) { HintScreens().push_back(std::move(refresh)); }

void ShopManager::FreeCoins() { ApplovinManager::ShowRewardedAdIfLive(AdPlacement::ShopCoins); }

void ShopManager::AddFreeCoins() {
    Wallet::AddCoins(FreeCoinsPaid);
    ShowReward(FreeCoinsPaid, int(RewardIcon::Coins));
}

void ShopManager::ShowShop() {
    Hide(rewardObj);
    ShowEntrance(shopScreen);
}

void ShopManager::CloseShop() {
    Hide(rewardObj);
    Hide(shopScreen);
}

void ShopManager::CloseReward() { Hide(rewardObj); }

}  // namespace tl
