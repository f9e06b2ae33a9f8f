#include "modes/tournament/Rounds.h"

#include <string>

#include "platform/Log.h"

namespace tl::Rounds {

const Round* Find(int round) {
    if (round < 1 || round > int(Table.size()))
        return nullptr;
    return &Table[size_t(round - 1)];
}

const Round& Of(int round) {
    if (const Round* found = Find(round))
        return *found;
    Log::WarningOnce("Tournament: no round " + std::to_string(round));
    return Table[round < 1 ? 0 : Table.size() - 1];
}

}  // namespace tl::Rounds
