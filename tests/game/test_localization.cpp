#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/CsvParser.h"
#include "platform/Localization.h"
#include "platform/Log.h"

using namespace tl;

namespace {

// Rows that show each fallback: a full row, an empty cell, a row cut short,
// a quoted cell with a comma, an escaped and a typed line break.
constexpr const char* Sheet =
    "Key,English,German,Russian,French,Spanish,Portuguese,Italian\n"
    "key_correct,Correct!,Richtig!,Верно!,Correct !,¡Correcto!,Correto!,Esatto!\n"
    "key_back,Back,Zurück,,Retour,,,\n"
    "key_short,Only English\n"
    "key_joe_hint,I'd go with,Ich tippe auf,\"Думаю, это\",Je dirais,Yo diría,Eu diria,Io direi\n"
    "key_two_lines,First\\nSecond,\"Erste\r\nZweite\",,,,,\n"
    "key_blank,,,,,,,\n";

int CountLines(std::string_view text) {
    int n = 0;
    for (const auto& line : Log::Lines())
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

}  // namespace

TEST(Localization, TextsFallBackToEnglishThenToTheKey) {
    Localization::Load(CsvParser::Parse(Sheet));
    ASSERT_TRUE(Localization::SetLanguage("English"));
    EXPECT_EQ(Localization::Languages(),
              (std::vector<std::string>{"English", "German", "Russian", "French", "Spanish", "Portuguese", "Italian"}));
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    } cases[] = {
        {"English", "key_correct", "Correct!"},
        {"Russian", "key_correct", "Верно!"},
        {"Italian", "key_correct", "Esatto!"},
        {"German", "key_back", "Zurück"},
        {"Russian", "key_back", "Back"},          // empty cell
        {"French", "key_short", "Only English"},  // row cut short
        {"Russian", "key_joe_hint", "Думаю, это"},
        {"English", "key_two_lines", "First\nSecond"},
        {"German", "key_two_lines", "Erste\nZweite"},
        {"Spanish", "key_two_lines", "First\nSecond"},
        {"French", "key_blank", "key_blank"},  // no text at all
        {"Portuguese", "key_nowhere", "key_nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::Current(), c.language);
        EXPECT_EQ(Localization::Get(c.key), c.text);
    }
}

// A counted text takes the form its language gives the number.
TEST(Localization, CountedTextsTakeTheirLanguagesForm) {
    Localization::Load(
        CsvParser::Parse("Key,English,German,Russian,French\n"
                         "key_coins,{n} coin|{n} coins,{n} Münze|{n} Münzen,"
                         "{n} монета|{n} монеты|{n} монет,{n} pièce|{n} pièces\n"
                         "key_lives,{n} life|{n} lives,{n} Leben,{n} жизнь|{n} жизней,\n"
                         "key_twice,{n} of {n},,,\n"));
    struct Case {
        const char* language;
        const char* key;
        int count;
        const char* text;
    } cases[] = {
        {"English", "key_coins", 1, "1 coin"},
        {"English", "key_coins", 0, "0 coins"},
        {"English", "key_coins", 2, "2 coins"},
        {"English", "key_coins", -1, "-1 coin"},
        {"German", "key_coins", 1, "1 Münze"},
        {"German", "key_coins", 30, "30 Münzen"},
        {"German", "key_lives", 20, "20 Leben"},  // one form for all
        {"French", "key_coins", 0, "0 pièce"},
        {"French", "key_coins", 1, "1 pièce"},
        {"French", "key_coins", 2, "2 pièces"},
        {"French", "key_lives", 5, "5 lives"},  // English's text, its last form
        {"Russian", "key_coins", 1, "1 монета"},
        {"Russian", "key_coins", 21, "21 монета"},
        {"Russian", "key_coins", 101, "101 монета"},
        {"Russian", "key_coins", 2, "2 монеты"},
        {"Russian", "key_coins", 4, "4 монеты"},
        {"Russian", "key_coins", 22, "22 монеты"},
        {"Russian", "key_coins", 5, "5 монет"},
        {"Russian", "key_coins", 11, "11 монет"},
        {"Russian", "key_coins", 12, "12 монет"},
        {"Russian", "key_coins", 14, "14 монет"},
        {"Russian", "key_coins", 111, "111 монет"},
        {"Russian", "key_coins", 0, "0 монет"},
        {"Russian", "key_lives", 3, "3 жизней"},  // two forms: the last for the rest
        {"English", "key_twice", 3, "3 of 3"},
        {"English", "key_none", 3, "key_none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key + " " + std::to_string(c.count));
        ASSERT_TRUE(Localization::SetLanguage(c.language));
        EXPECT_EQ(Localization::Count(c.key, c.count), c.text);
    }
    ASSERT_TRUE(Localization::SetLanguage("English"));
}

TEST(Localization, MissingKeyWarnsOnce) {
    Localization::Load(CsvParser::Parse(Sheet));
    Log::ClearMemory();
    EXPECT_EQ(Localization::Get("key_missing_once"), "key_missing_once");
    EXPECT_EQ(Localization::Get("key_missing_once"), "key_missing_once");
    EXPECT_FALSE(Localization::HasKey("key_missing_once"));
    EXPECT_EQ(CountLines("key_missing_once"), 1);
}

TEST(Localization, VersionGrowsAtEveryLoadAndLanguageChange) {
    Localization::Load(CsvParser::Parse(Sheet));
    ASSERT_TRUE(Localization::SetLanguage("English"));
    int seen = Localization::Version();
    ASSERT_TRUE(Localization::SetLanguage("German"));
    EXPECT_GT(Localization::Version(), seen);
    seen = Localization::Version();
    ASSERT_TRUE(Localization::SetLanguage("German"));  // no change
    EXPECT_EQ(Localization::Version(), seen);
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::Current(), "German");
    EXPECT_EQ(Localization::Version(), seen);
    Localization::Load(CsvParser::Parse(Sheet));
    EXPECT_GT(Localization::Version(), seen);
    EXPECT_EQ(Localization::Current(), "German");  // a load keeps the language
    ASSERT_TRUE(Localization::SetLanguage("English"));
}

TEST(Localization, StartLanguage) {
    struct Case {
        const char* saved;
        const char* device;
        const char* chosen;
    } cases[] = {
        {"French", "German", "French"},  // the player's choice wins
        {"English", "Russian", "English"},
        {"Italian", "", "Italian"},
        {"", "German", "German"},
        {"", "French", "French"},
        {"", "Italian", "Italian"},
        {"", "Portuguese", "Portuguese"},
        {"", "Russian", "Russian"},
        {"", "Spanish", "Spanish"},
        {"", "Japanese", "English"},
        {"", "Unknown", "English"},
        {"", "", "English"},
        {"french", "Spanish", "Spanish"},  // not a language name the game saves
        {"Klingon", "Dutch", "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saved) + " / " + c.device);
        EXPECT_EQ(Localization::ChooseStartLanguage(c.saved, c.device), c.chosen);
    }
}

TEST(Localization, LoadsTheGameSheetCleanly) {
    std::ifstream in(std::string(TOUCHLINE_SOURCE_DIR) + "/resources/localization/Localization.csv", std::ios::binary);
    ASSERT_TRUE(in) << "the game's sheet";
    std::stringstream text;
    text << in.rdbuf();
    Log::ClearMemory();
    Localization::Load(CsvParser::Parse(text.str()));
    EXPECT_EQ(Localization::Languages().size(), 7u);
    EXPECT_TRUE(Localization::HasKey("key_correct"));
    ASSERT_TRUE(Localization::SetLanguage("German"));
    EXPECT_EQ(Localization::Get("key_correct"), "Richtig!");
    ASSERT_TRUE(Localization::SetLanguage("English"));
    EXPECT_FALSE(Log::Contains("Localization:")) << "no problem reported while loading";
}
