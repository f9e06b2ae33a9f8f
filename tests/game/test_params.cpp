// The shared game state goes back to what a fresh process starts with: the
// initialisers in Params.h, written nowhere else.
#include <gtest/gtest.h>

#include "core/Params.h"

namespace tl {
namespace {

TEST(Params, ResetGoesBackToTheInitialisers) {
    Params::lives = 5;
    Params::hintFiftyCost = 1;
    Params::maxCountry = 3;
    Params::isTimer = true;
    Params::tournamentPlayerScore = 17;
    Params::tournamentBotName = "Someone";
    Params::push_1_EN = "changed";
    Params::push_2_RU = "changed";
    Params::ResetToInitial();
    EXPECT_EQ(Params::lives, 0);
    EXPECT_EQ(Params::hintFiftyCost, 50);
    EXPECT_EQ(Params::maxCountry, 59);
    EXPECT_FALSE(Params::isTimer);
    EXPECT_EQ(Params::tournamentPlayerScore, 0);
    EXPECT_EQ(Params::tournamentBotName, "");
    EXPECT_EQ(Params::push_1_EN, "New questions are waiting for you!");
    EXPECT_EQ(Params::push_2_RU, "Новые матчи ждут тебя!");
}

}  // namespace
}  // namespace tl
