#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// The clubs that answer the European cup question.
class CsvUefaMembersManager : public CsvTableManager<CsvUefaMembersManager, UefaMembersTable> {
    TL_CLASS(CsvUefaMembersManager)
};

}  // namespace tl
