#pragma once

namespace tl {

// What a rewarded video pays for. The values are the codes `Params.adsPlacement`
// holds from the screen's ask to the video's show.
enum class AdPlacement {
    None = 0,
    RestoreLives = 1,   // the lives countdown's refill
    ShopCoins = 2,      // the shop's free coins
    RouletteCoins = 3,  // the roulette offer's coins
    DailyBonusX2 = 5,   // the daily bonus, doubled
    Offer4 = 6,         // the offer of coins and hints
    Offer5 = 7,         // the offer of hints
    TaskVideo = 8,      // the third task
};

}  // namespace tl
