#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// Career paths; the answer is the player.
class CsvComboManager : public CsvTableManager<CsvComboManager, ComboTable> {
    TL_CLASS(CsvComboManager)
};

}  // namespace tl
