#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Ui.h"

namespace tl {

class GameManager;

// The eleven question kinds as data, shared by every mode that asks them:
// what a kind asks, which table its four answers come from, which picture it
// shows and which expert its hint consults. Kind codes are those kept in
// `Params.currentMode`: 1 and 3 player portrait (3 asks the clubs expert),
// 2 club crest, 4 career path, 5 kit, 6 player's national team, 7 club's
// country, 8 stadium, 9 European cup, 10 world cup, 11 golden ball.
//
// How a mode uses it: `DrawQuestion` (QuestionDraw.h) reads the table for
// the draw; the mode reads `KindOf(code)` for its question text
// (`questionKey`) and the hints read it for the expert (`expertKey`).

// A subject row of a fact kind: the right answer and the year line.
struct Fact {
    std::string answer;
    std::string year;
};

// What only the fact kinds (6, 7, 9, 10, 11) have: the right answer comes
// from a subject row of another table than the four candidates.
struct FactKind {
    int* subjectPool;           // size of the subject's table
    Fact (*subjectOf)(int id);  // the subject row's answer and year
    bool picturesSubject;       // the picture is the subject's (6, 7), else the list's first
    int thirdPlacement;         // the third of the three placements, 0-based: 3, or 2 for 7
};

struct QuestionKind {
    int code;
    std::string_view questionKey;     // the question's localization key
    int* poolSize;                    // rows the four answers are drawn from
    std::string (*answerOf)(int id);  // an answer row's text
    std::vector<Picture> GameManager::*pictures;
    std::string_view expertKey;    // the store key of the expert the hint asks
    bool namesSubject;             // `Params.currentCorrectIndex` is the subject's id
    bool showsYear;                // the year line under the question
    const FactKind* fact;          // null for the picture kinds
    std::string_view reportEvent;  // the analytics event of a mistake report
    // The localization key of an answer's name in the player's language: a
    // country's (CountryKey) or a player's, club's or stadium's (NameKey).
    std::string (*answerKeyOf)(std::string_view answer) = nullptr;
};

// The kit kind ("which club wears this kit?"), the one kind that asks about
// colours alone: a setting leaves it out for players who cannot tell them
// apart, and the tournament never asks it.
inline constexpr int KitKind = 5;

// The kind of a code, or null for an unknown code.
const QuestionKind* FindKind(int code);

// The texts of the answer tables by row id; a missing row is a data error,
// logged once, and reads as an empty text.
std::string PlayerName(int id);
std::string ClubName(int id);
std::string ComboName(int id);
std::string StadiumName(int id);
std::string CountryName(int id);
// The localization key of a country's name (CountryTable::NameKey).
std::string CountryKey(std::string_view country);
// The localization key of a player's, club's or stadium's name (LocalNames::Key).
std::string NameKey(std::string_view name);
std::string UefaMemberName(int id);
std::string GoldenMemberName(int id);

}  // namespace tl
