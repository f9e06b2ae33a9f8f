#pragma once
#include <array>
#include <string_view>

#include "platform/Controller.h"
#include "platform/Geometry.h"
#include "platform/Ui.h"

namespace tl {

// The experts screen: four pundits, one per question category, each with a
// level from 0 to 6 shown as six stars. The next level is bought for coins;
// the expert hint reads the levels straight from the preference store.
class ExpertManager : public Controller {
    TL_CLASS(ExpertManager)
public:
    static constexpr int MaxLevel = 6;

    Color grayStar{0.72f, 0.77f, 0.86f, 1};  // over the empty star's picture
    Color whiteStar = Color::White();
    Object* fx = nullptr;
    Object* playersBtn = nullptr;
    Object* playersBtnMax = nullptr;
    Object* clubsBtn = nullptr;
    Object* clubsBtnMax = nullptr;
    Object* puzzleBtn = nullptr;
    Object* puzzleBtnMax = nullptr;
    Object* stadiumBtn = nullptr;
    Object* stadiumBtnMax = nullptr;
    // star[category][n]: star n + 1 of the category's row (layout star_1_1 .. star_4_6).
    std::array<std::array<Image*, MaxLevel>, 4> star{};
    Text* cost_1_txt = nullptr;
    Text* cost_2_txt = nullptr;
    Text* cost_3_txt = nullptr;
    Text* cost_4_txt = nullptr;
    int cost_1 = 0;
    int cost_2 = 0;
    int cost_3 = 0;
    int cost_4 = 0;
    int currentCost = 0;
    // The screen itself (shown over the menu).
    Object* expertsScreen = nullptr;

    void LoadExpertPlayers();
    void LoadExpertClubs();
    void LoadExpertPuzzle();
    void LoadExpertStadium();
    void SetCost();
    void UpgradePlayers();
    void UpgradeClubs();
    void UpgradePuzzle();
    void UpgradeStadium();

    // Opening and closing the screen (the menu's experts button, its back button).
    void ShowExperts();
    void CloseExperts();

    // The price of the level after `level`: 50, 100, 200, 300, 500, 800;
    // level 0's price for 6 or any value outside 0..5.
    static int PriceAfter(int level);

protected:
    void OnCreate() override;
    void OnStart() override;
    // A level the coins do not reach looks it: greyed, its price in red.
    void OnFrame() override;

private:
    struct Category;
    void LoadExpert(const Category& c);
    void Upgrade(const Category& c);
    const Category& CategoryAt(int index) const;
};

}  // namespace tl
