#include "economy/ExpertsManager.h"

#include <string>

#include "core/AudioManager.h"
#include "core/Looks.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "economy/Wallet.h"
#include "platform/Animator.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"

namespace tl {

TL_CONTROLLER(ExpertManager)

// One expert category: its level key, its star row and its controls.
struct ExpertManager::Category {
    std::string_view key;
    int row;  // 0-based star row
    Object* ExpertManager::*button;
    Object* ExpertManager::*buttonMax;
    int ExpertManager::*cost;
    Text* ExpertManager::*costText;
};

const ExpertManager::Category& ExpertManager::CategoryAt(int index) const {
    static const Category categories[4] = {
        {PrefKeys::ExpertPlayers, 0, &ExpertManager::playersBtn, &ExpertManager::playersBtnMax, &ExpertManager::cost_1,
         &ExpertManager::cost_1_txt},
        {PrefKeys::ExpertClubs, 1, &ExpertManager::clubsBtn, &ExpertManager::clubsBtnMax, &ExpertManager::cost_2,
         &ExpertManager::cost_2_txt},
        {PrefKeys::ExpertPuzzle, 2, &ExpertManager::puzzleBtn, &ExpertManager::puzzleBtnMax, &ExpertManager::cost_3,
         &ExpertManager::cost_3_txt},
        {PrefKeys::ExpertStadium, 3, &ExpertManager::stadiumBtn, &ExpertManager::stadiumBtnMax, &ExpertManager::cost_4,
         &ExpertManager::cost_4_txt},
    };
    return categories[index];
}

int ExpertManager::PriceAfter(int level) {
    switch (level) {
        case 1: return Params::expertImproveCost_2;
        case 2: return Params::expertImproveCost_3;
        case 3: return Params::expertImproveCost_4;
        case 4: return Params::expertImproveCost_5;
        case 5: return Params::expertImproveCost_6;
        default: return Params::expertImproveCost_1;
    }
}

void ExpertManager::OnCreate() {
    ColorSetting("grayStar", grayStar);
    ColorSetting("whiteStar", whiteStar);
    TL_BIND(fx);
    TL_BIND(playersBtn);
    TL_BIND(playersBtnMax);
    TL_BIND(clubsBtn);
    TL_BIND(clubsBtnMax);
    TL_BIND(puzzleBtn);
    TL_BIND(puzzleBtnMax);
    TL_BIND(stadiumBtn);
    TL_BIND(stadiumBtnMax);
    for (int row = 0; row < 4; ++row)
        for (int n = 0; n < MaxLevel; ++n)
            Bind(star[size_t(row)][size_t(n)], "star_" + std::to_string(row + 1) + "_" + std::to_string(n + 1));
    TL_BIND(cost_1_txt);
    TL_BIND(cost_2_txt);
    TL_BIND(cost_3_txt);
    TL_BIND(cost_4_txt);
    TL_BIND(expertsScreen);
    TL_FIELD(cost_1);
    TL_FIELD(cost_2);
    TL_FIELD(cost_3);
    TL_FIELD(cost_4);
    TL_FIELD(currentCost);
    TL_HANDLER(LoadExpertPlayers);
    TL_HANDLER(LoadExpertClubs);
    TL_HANDLER(LoadExpertPuzzle);
    TL_HANDLER(LoadExpertStadium);
    TL_HANDLER(SetCost);
    TL_HANDLER(UpgradePlayers);
    TL_HANDLER(UpgradeClubs);
    TL_HANDLER(UpgradePuzzle);
    TL_HANDLER(UpgradeStadium);
    TL_HANDLER(ShowExperts);
    TL_HANDLER(CloseExperts);
    Modal::Attach(expertsScreen);
}

void ExpertManager::OnStart() {
    LoadExpertPlayers();
    LoadExpertClubs();
    LoadExpertPuzzle();
    LoadExpertStadium();
    SetCost();
}

void ExpertManager::LoadExpert(const Category& c) {
    int level = Prefs::GetInt(c.key, 0);
    int white = (level >= 1 && level <= MaxLevel) ? level : 0;
    for (int n = 0; n < MaxLevel; ++n)
        if (Image* s = star[size_t(c.row)][size_t(n)]) {
            bool earned = n < white;
            s->color = earned ? whiteStar : grayStar;
            s->picture = {earned ? "ui/star_full" : "ui/star_empty"};
        }
    // Below the top level the button and the sign keep the screen's own state.
    if (level == MaxLevel) {
        if (Object* b = this->*c.button)
            b->Hide();
        if (Object* m = this->*c.buttonMax)
            m->Show();
    }
}

void ExpertManager::LoadExpertPlayers() { LoadExpert(CategoryAt(0)); }
void ExpertManager::LoadExpertClubs() { LoadExpert(CategoryAt(1)); }
void ExpertManager::LoadExpertPuzzle() { LoadExpert(CategoryAt(2)); }
void ExpertManager::LoadExpertStadium() { LoadExpert(CategoryAt(3)); }

void ExpertManager::SetCost() {
    for (int i = 0; i < 4; ++i) {
        const Category& c = CategoryAt(i);
        int price = PriceAfter(Prefs::GetInt(c.key, 0));
        this->*c.cost = price;
        if (Text* t = this->*c.costText)
            t->text = std::to_string(price);
    }
}

void ExpertManager::OnFrame() {
    for (int i = 0; i < 4; ++i) {
        const Category& c = CategoryAt(i);
        ShowAffordable(this->*c.button, Params::money >= this->*c.cost, this->*c.costText);
    }
}

void ExpertManager::Upgrade(const Category& c) {
    int price = this->*c.cost;
    int level = Prefs::GetInt(c.key, 0);
    // The button is hidden at the top level; a press that still arrives
    // (a key, a stale tap) must neither charge nor raise the level past it.
    if (level >= MaxLevel || !Wallet::Spend(price))
        return;
    Prefs::SetInt(c.key, level + 1);
    LoadExpert(c);
    SetCost();
    AudioManager::PlayIfLive("purchase");
    // The sparkle sits where the button was, under the row rather than under
    // the button, so that it still shows when the last level hides the button.
    Object* button = this->*c.button;
    if (button && button->Parent()) {
        if (Object* copy = SpawnEffect(fx, button->Parent(), 3.0)) {
            copy->rect.anchorMin = button->rect.anchorMin;
            copy->rect.anchorMax = button->rect.anchorMax;
            copy->rect.pos = button->rect.pos;
        }
    }
}

void ExpertManager::UpgradePlayers() { Upgrade(CategoryAt(0)); }
void ExpertManager::UpgradeClubs() { Upgrade(CategoryAt(1)); }
void ExpertManager::UpgradePuzzle() { Upgrade(CategoryAt(2)); }
void ExpertManager::UpgradeStadium() { Upgrade(CategoryAt(3)); }

void ExpertManager::ShowExperts() { expertsScreen->ShowEntrance(); }

void ExpertManager::CloseExperts() { expertsScreen->Hide(); }

}  // namespace tl
