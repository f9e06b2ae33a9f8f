#pragma once
#include "data/CsvTableManager.h"

namespace tl {

// Golden ball winners by year.
class CsvGoldenBallManager : public CsvTableManager<CsvGoldenBallManager, GoldenBallTable> {
    TL_CLASS(CsvGoldenBallManager)
};

}  // namespace tl
