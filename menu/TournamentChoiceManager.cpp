#include "menu/TournamentChoiceManager.h"

#include "core/PrefKeys.h"
#include "menu/MenuManager.h"
#include "modes/questions/CoachMarks.h"
#include "platform/Modal.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"

namespace tl {

TL_CONTROLLER(TournamentChoiceManager)

void TournamentChoiceManager::OnCreate() {
    TL_BIND(choiceScreen);
    TL_BIND(rankedButton);
    TL_BIND(relaxedButton);
    TL_BIND(closeButton);
    TL_HANDLER(ShowChoice);
    TL_HANDLER(PlayRanked);
    TL_HANDLER(PlayRelaxed);
    TL_HANDLER(CloseChoice);
}

bool TournamentChoiceManager::RelaxedChosen() { return Prefs::GetInt(PrefKeys::TournamentRelaxed, 0) == 1; }

void TournamentChoiceManager::ShowChoice() {
    CoachMarks::CardFirst(FirstTime::Help::Tournament, [this] { AskWay(); });
}

void TournamentChoiceManager::AskWay() {
    // Enter takes the way chosen last time.
    Modal::Attach(choiceScreen, {.back = closeButton, .ok = RelaxedChosen() ? relaxedButton : rankedButton});
    ShowEntrance(choiceScreen);
}

void TournamentChoiceManager::PlayRanked() { Play(false); }
void TournamentChoiceManager::PlayRelaxed() { Play(true); }

void TournamentChoiceManager::Play(bool relaxed) {
    if (!Visible(choiceScreen))
        return;
    Prefs::SetInt(PrefKeys::TournamentRelaxed, relaxed ? 1 : 0);
    Hide(choiceScreen);
    if (auto* menu = Find<MenuManager>())
        menu->StartTournament();
}

void TournamentChoiceManager::CloseChoice() { Hide(choiceScreen); }

}  // namespace tl
