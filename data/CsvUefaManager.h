#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// European cup winners by season.
class CsvUefaManager : public CsvTableManager<CsvUefaManager, UefaTable> {
    TL_CLASS(CsvUefaManager)
};

}  // namespace tl
