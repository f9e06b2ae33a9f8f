#pragma once
#include <vector>

#include "data/DataCheck.h"

namespace tl {

// The picture every row of the shipped tables needs, as the screens load
// them: row pictures by id, the trophies, the league cups, the backgrounds,
// and a flag for every country and opponent.
std::vector<ExpectedPicture> ExpectedGamePictures(const DataTables& tables);

}  // namespace tl
