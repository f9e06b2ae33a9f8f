#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// The players that answer the golden ball question.
class CsvGoldenBallMembersManager : public CsvTableManager<CsvGoldenBallMembersManager, GoldenBallMembersTable> {
    TL_CLASS(CsvGoldenBallMembersManager)
};

}  // namespace tl
