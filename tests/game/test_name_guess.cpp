// Names typed for the daily puzzle: with or without the letters' marks, in
// Cyrillic through the names sheet and then through transliteration, the
// order of the suggestions, and the entries that name nobody.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/CsvParser.h"
#include "data/LocalNames.h"
#include "data/QuestionTables.h"
#include "modes/daily/NameGuess.h"
#include "tests/game/SourceFiles.h"

namespace tl {
namespace {

using List = std::vector<std::string>;

class NameGuessing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ComboTable::Load("id,name\n0,Luka Modrić\n1,Xavi\n2,Thomas Müller\n3,İlkay Gündoğan\n").loaded);
        ASSERT_TRUE(PlayersTable::Load("id,name,club,country,number\n0,Xavi Simons,PSV,Netherlands,7\n"
                                       "1,Xavi,Barcelona,Spain,6\n2,Dušan Vlahović,Juventus,Serbia,9\n"
                                       "3,Gerd Müller,Bayern Munich,Germany,13\n")
                        .loaded);
        ASSERT_EQ(LocalNames::Load(CsvParser::Parse("English,Russian\nLuka Modrić,Лука Модрич\nXavi,Хави\n"
                                                    "Xavi Simons,Хави Симонс\nThomas Müller,Томас Мюллер\n")),
                  "");
    }
};

TEST_F(NameGuessing, CandidatesAreEveryPlayerOnce) {
    EXPECT_EQ(NameGuess::Candidates(), (List{"Luka Modrić", "Xavi", "Thomas Müller", "İlkay Gündoğan", "Xavi Simons",
                                             "Dušan Vlahović", "Gerd Müller"}));
}

TEST_F(NameGuessing, SuggestionsWithAndWithoutMarksAndInCyrillic) {
    struct Case {
        const char* typed;
        List found;
    } cases[] = {
        {"Modric", {"Luka Modrić"}},
        {"modrić", {"Luka Modrić"}},
        {"MODRIC", {"Luka Modrić"}},
        {"  luka  ", {"Luka Modrić"}},
        {"Модрич", {"Luka Modrić"}},
        {"модр", {"Luka Modrić"}},
        {"gundogan", {"İlkay Gündoğan"}},
        {"ilkay", {"İlkay Gündoğan"}},
        {"vlahovic", {"Dušan Vlahović"}},
        // A word's start comes before the inside of a word.
        {"muller", {"Thomas Müller", "Gerd Müller"}},
        {"ll", {"Thomas Müller", "Gerd Müller"}},
        {"xavi", {"Xavi", "Xavi Simons"}},
        {"Хави", {"Xavi", "Xavi Simons"}},
        {"avi", {"Xavi", "Xavi Simons"}},
        {"Simons", {"Xavi Simons"}},
        {"", {}},
        {"   ", {}},
        {"qqqq", {}},
        {"Мессия", {}},
        // Names the sheet has no Russian for, spelled out in Cyrillic.
        {"Гюндоган", {"İlkay Gündoğan"}},
        {"Влахович", {"Dušan Vlahović"}},
        {"влах", {"Dušan Vlahović"}},
        {"Дюшан", {"Dušan Vlahović"}},  // ю as u
        // The sheet's names first, then what the transliteration adds.
        {"Мюллер", {"Thomas Müller", "Gerd Müller"}},
        {"ллер", {"Thomas Müller", "Gerd Müller"}},
        {"Хав", {"Xavi", "Xavi Simons"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NameGuess::Suggest(c.typed), c.found);
    }
    EXPECT_EQ(NameGuess::Suggest("i", 3).size(), 3u);
}

TEST_F(NameGuessing, AnEntryStandsForOnePlayerOrForNoSuchPlayer) {
    struct Case {
        const char* typed;
        std::optional<std::string> player;
    } cases[] = {
        {"Luka Modric", "Luka Modrić"},
        {"Modric", "Luka Modrić"},  // the only one it suggests
        {"Лука Модрич", "Luka Modrić"},
        {"xavi", "Xavi"},  // a whole name, though Xavi Simons holds it too
        {"Хави", "Xavi"},
        {"Gerd Muller", "Gerd Müller"},
        {"muller", std::nullopt},  // two players
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"asdfgh", std::nullopt},
        {"Модрич Месси", std::nullopt},
        {"Гюндоган", "İlkay Gündoğan"},
        {"Герд Мюллер", "Gerd Müller"},  // not in the sheet: its transliteration is his whole name
        {"Мюллер", std::nullopt},        // Thomas in the sheet, Gerd by transliteration
        {"Дусан Влахович", "Dušan Vlahović"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NameGuess::Resolve(c.typed), c.player);
    }
}

// The sheet's Russian names are looked at before the transliteration: a
// player the sheet finds comes first, though another whom only the
// transliteration finds stands earlier among the candidates.
TEST_F(NameGuessing, TheSheetComesBeforeTheTransliteration) {
    ASSERT_EQ(LocalNames::Load(CsvParser::Parse("English,Russian\nGerd Müller,Герд Мюллер\n")), "");
    EXPECT_EQ(NameGuess::Suggest("Мюллер"), (List{"Gerd Müller", "Thomas Müller"}));
    EXPECT_EQ(NameGuess::Suggest("юлле"), (List{"Gerd Müller", "Thomas Müller"}));
    EXPECT_EQ(NameGuess::Resolve("Герд Мюллер"), "Gerd Müller");
    EXPECT_EQ(NameGuess::Resolve("Мюллер"), std::nullopt);
}

TEST(FoldWithoutAccents, LatinLettersLoseTheirMarks) {
    EXPECT_EQ(FoldWithoutAccents("Luka Modrić"), "luka modric");
    EXPECT_EQ(FoldWithoutAccents("Søren Lerby"), "soren lerby");
    EXPECT_EQ(FoldWithoutAccents("Łukasz Piszczek"), "lukasz piszczek");
    EXPECT_EQ(FoldWithoutAccents("Çağlar Söyüncü"), "caglar soyuncu");
    EXPECT_EQ(FoldWithoutAccents("Radu Drăgușin, Ștefan"), "radu dragusin, stefan");
    EXPECT_EQ(FoldWithoutAccents("Franz Beckenbauer ß Æ"), "franz beckenbauer ss ae");
    EXPECT_EQ(FoldWithoutAccents("Фёдор × 2"), "федор × 2");
}

// Every name of the shipped career table is found by its plain Latin
// spelling and, where the sheet has one, by its Russian name.
TEST(ShippedNameGuess, EveryCareerPlayerIsFoundWithoutMarksAndInRussian) {
    ASSERT_TRUE(ComboTable::Load(testing_files::ShippedTable("combos")).loaded);
    ASSERT_TRUE(PlayersTable::Load(testing_files::ShippedTable("players")).loaded);
    ASSERT_EQ(LocalNames::Load(CsvParser::Parse(testing_files::ReadSource("resources/localization/Names.csv"))), "");
    for (const ComboTable::Row& row : ComboTable::GetRowList()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameGuess::Resolve(FoldWithoutAccents(row.name)), row.name);
        if (std::optional<std::string> russian = LocalNames::In("Russian", row.name)) {
            EXPECT_EQ(NameGuess::Resolve(*russian), row.name);
        }
    }  // Spelled out letter by letter rather than as the sheet writes them
    // (Кейн, Гюндоган, Влахович there).
    const struct {
        const char* typed;
        const char* player;
    } spelled[] = {{"Модрич", "Luka Modrić"},
                   {"Кане", "Harry Kane"},
                   {"Илкай Гюндоган", "İlkay Gündoğan"},
                   {"Душан Влахович", "Dušan Vlahović"}};
    for (const auto& c : spelled) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(NameGuess::Resolve(c.typed), c.player);
    }
}

}  // namespace
}  // namespace tl
