#pragma once
#include <array>
#include <string>

#include "platform/Object.h"
#include "platform/Ui.h"

namespace tl {

// The pictures of the reward pop-ups, in the order coins, lives, hints.
enum class RewardIcon { Coins = 0, Lives = 1, Hints = 2 };
inline const std::array<Picture, 3> RewardIcons = {Picture{"ui/coin"}, Picture{"ui/heart"}, Picture{"ui/hint"}};

// A reward pop-up: the amount and its picture, shown with its entrance.
void ShowRewardPopup(Object* popup, Text* count, Image* image, const std::string& amount, const Picture& picture);

// A payment to the player read aloud as the frame's text, in the game's
// language ("+30 coins", "+1 life", "+2 hints"); nothing for none. The doors
// of coins, hints and lives call it, so every reward is heard whatever
// screen pays it; a change that is not a payment never reaches it.
void SayPaid(RewardIcon what, int count);

}  // namespace tl
