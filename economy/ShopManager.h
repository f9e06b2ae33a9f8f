#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

// The shop over the menu: 20 lives or 3 hints for coins, and 30 free coins
// for a rewarded video. Every purchase shows a small pop-up with the amount
// and its picture. It sits on an object that lasts as long as the scene, so
// a video that pays after the shop was closed still finds it.
class ShopManager : public Controller {
    TL_CLASS(ShopManager)
public:
    static constexpr int LivesBought = 20;
    static constexpr int HintsBought = 3;
    static constexpr int FreeCoinsPaid = 30;

    std::array<Picture, 3> icons;  // coins, lives, hints
    Object* rewardObj = nullptr;
    Text* rewardCount = nullptr;
    Image* rewardImg = nullptr;
    Object* shopScreen = nullptr;
    Text* livesPrice = nullptr;
    Text* hintsPrice = nullptr;
    Object* closeBtn = nullptr;
    Object* rewardOkBtn = nullptr;

    void BuyLives();
    void BuyHints();
    void FreeCoins();
    void AddFreeCoins();

    // The menu's shop button, the shop's close button and the pop-up's.
    void ShowShop();
    void CloseShop();
    void CloseReward();

    // How a question screen's hint buttons follow hints bought here: the
    // modes install it (they sit above the economy), each for its own screen.
    static void OnHintsBought(std::function<void()> refresh);

    // The buy buttons take presses (and look like it) only while the coins are there.
    Button* buyLivesBtn = nullptr;
    Button* buyHintsBtn = nullptr;

protected:
    void OnFrame() override;
    void OnCreate() override;
    void OnStart() override;

private:
    void ShowReward(int amount, int icon);
    static std::vector<std::function<void()>>& HintScreens();
};

}  // namespace tl
