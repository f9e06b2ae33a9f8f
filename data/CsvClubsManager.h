#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// The clubs with their country and founding year; the first rows also serve the kit question.
class CsvClubsManager : public CsvTableManager<CsvClubsManager, ClubsTable> {
    TL_CLASS(CsvClubsManager)
};

}  // namespace tl
