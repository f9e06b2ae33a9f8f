#include "data/CsvManagerTopLeague.h"

#include "platform/Localization.h"

namespace tl {

TL_CONTROLLER(CsvManagerTopLeague)

CsvManagerTopLeague::CsvManagerTopLeague() {
    Field("Csv_en", Csv_en);
    Field("Csv_fr", Csv_fr);
    Field("Csv_ru", Csv_ru);
    Field("Csv_pt", Csv_pt);
    Field("Csv_it", Csv_it);
    Field("Csv_de", Csv_de);
    Field("Csv_es", Csv_es);
}

void CsvManagerTopLeague::LoadCsv() {
    LoadResource(ForLanguage(Localization::Current()));
}

// The table is first needed when the player enters the mode, so creation
// only registers.
void CsvManagerTopLeague::OnCreate() {
    RegisterInstance();
}

void CsvManagerTopLeague::OnStart() {
    LoadCsv();
}

}  // namespace tl
