#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// The national teams that serve as answers.
class CsvCountryManager : public CsvTableManager<CsvCountryManager, CountryTable> {
    TL_CLASS(CsvCountryManager)
};

}  // namespace tl
