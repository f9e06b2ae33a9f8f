#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// The stadiums with their country.
class CsvStadiumManager : public CsvTableManager<CsvStadiumManager, StadiumTable> {
    TL_CLASS(CsvStadiumManager)
};

}  // namespace tl
