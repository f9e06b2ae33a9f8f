#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// The players: name, club, national team and shirt number.
class CsvManager : public CsvTableManager<CsvManager, PlayersTable> {
    TL_CLASS(CsvManager)
};

}  // namespace tl
