#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// The Top League questions, one text per language. Loaded at its first start
// in the current language, and again right after the player changes it.
class CsvManagerTopLeague : public TableManager<CsvManagerTopLeague, TopLeagueTable>, public TopLeagueTexts {
    TL_CLASS(CsvManagerTopLeague)

public:
    CsvManagerTopLeague();

    using TableManager::LoadCsv;
    // Loads the text of the localization service's current language.
    void LoadCsv();
    // After a change of the game's language: the live manager reads the
    // table of the new language, so the next question is asked in it.
    static void ReloadForLanguage();

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace tl
