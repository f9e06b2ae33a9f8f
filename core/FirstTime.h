#pragma once
#include <string_view>

namespace tl::FirstTime {

// The help a new player meets once: the classic mode's tutorial on the first
// question, and a card before the first play of each other mode. Each is
// due until it is finished or skipped, which the save keeps.
enum class Help { Tutorial, Tournament, TopLeague, Daily };

inline constexpr Help All[] = {Help::Tutorial, Help::Tournament, Help::TopLeague, Help::Daily};

std::string_view Key(Help help);
bool Due(Help help);
void Done(Help help);
// "How to play": the tutorial shows again on the next classic question.
void ShowTutorialAgain();
// A game that starts as one that has met all of it (the test driver's and the
// tests' fresh games).
void MarkAllDone();

}  // namespace tl::FirstTime
