#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// World cup winners by year.
class CsvFifaManager : public CsvTableManager<CsvFifaManager, FifaTable> {
    TL_CLASS(CsvFifaManager)
};

}  // namespace tl
