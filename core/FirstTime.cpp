#include "core/FirstTime.h"

#include "core/PrefKeys.h"
#include "platform/Prefs.h"

namespace tl::FirstTime {

std::string_view Key(Help help) {
    switch (help) {
        case Help::Tutorial: return PrefKeys::TutorialDone;
        case Help::Tournament: return PrefKeys::CardTournamentSeen;
        case Help::TopLeague: return PrefKeys::CardTopLeagueSeen;
        case Help::Daily: return PrefKeys::CardDailySeen;
    }
    return PrefKeys::TutorialDone;
}

bool Due(Help help) { return !Prefs::HasKey(Key(help)); }

void Done(Help help) {
    if (Due(help))
        Prefs::SetInt(Key(help), 1);
}

void ShowTutorialAgain() { Prefs::DeleteKey(PrefKeys::TutorialDone); }

void MarkAllDone() {
    for (Help help : All)
        Done(help);
}

}  // namespace tl::FirstTime
