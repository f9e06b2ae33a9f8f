#include "data/CsvCountryManager.h"

#include "core/Params.h"

namespace tl {

TL_CONTROLLER(CsvCountryManager)

void CsvCountryManager::OnCreate() {
    CsvTableManager::OnCreate();
    // Fewer than four rows cannot fill a question; the setting stays then.
    if (IsLoaded() && NumRows() >= 4)
        Params::maxCountry = NumRows();
}

}  // namespace tl
