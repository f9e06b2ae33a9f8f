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

}  // namespace tl
