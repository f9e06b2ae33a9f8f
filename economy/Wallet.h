#pragma once

namespace tl {

// The player's coins: every change goes through here and is stored at once,
// so a quit right after a payment or a purchase loses nothing.
struct Wallet {
    // Coins paid to the player (every caller is a reward or a purchase of
    // them), read aloud as paid.
    static void AddCoins(int coins);
    // Takes the price when the coins are there; false (and nothing changes) when not.
    static bool Spend(int price);
};

// The player's fifty-fifty hints, alike: every change stored at once.
struct HintStock {
    // Hints paid to the player, read aloud as paid.
    static void Add(int hints);
    // One hint off when one is held; false (and nothing changes) when not.
    static bool Use();
    // With none held, one is bought for the price and used at once (nothing
    // read aloud); false
    // (and nothing changes) when neither a hint nor the coins are there.
    static bool UseOrBuy(int price);
};

}  // namespace tl
