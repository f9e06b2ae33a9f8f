#include "data/QuestionTables.h"

namespace tl {

const std::string& TopLeagueTexts::ForLanguage(std::string_view language) const {
    if (language == "German")
        return Csv_de;
    if (language == "Russian")
        return Csv_ru;
    if (language == "French")
        return Csv_fr;
    if (language == "Spanish")
        return Csv_es;
    if (language == "Portuguese")
        return Csv_pt;
    if (language == "Italian")
        return Csv_it;
    return Csv_en;
}

std::string CountryTable::NameKey(std::string_view country) {
    std::string key = "key_country_";
    bool gap = false;
    for (char c : country) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            gap = true;
            continue;
        }
        if (gap && key.back() != '_')
            key += '_';
        gap = false;
        key += c;
    }
    return key;
}

namespace {
template <class Table>
void LoadOne(const std::function<std::string(std::string_view)>& textOf, std::string& firstError) {
    CsvLoadResult result = Table::Load(textOf(Table::TableName));
    if (firstError.empty() && !result.error.empty())
        firstError = result.error;
}
}  // namespace

std::string LoadQuestionTables(const std::function<std::string(std::string_view tableName)>& textOf) {
    std::string error;
    LoadOne<PlayersTable>(textOf, error);
    LoadOne<ClubsTable>(textOf, error);
    LoadOne<ComboTable>(textOf, error);
    LoadOne<CountryTable>(textOf, error);
    LoadOne<StadiumTable>(textOf, error);
    LoadOne<UefaTable>(textOf, error);
    LoadOne<UefaMembersTable>(textOf, error);
    LoadOne<FifaTable>(textOf, error);
    LoadOne<GoldenBallTable>(textOf, error);
    LoadOne<GoldenBallMembersTable>(textOf, error);
    return error;
}

}  // namespace tl
