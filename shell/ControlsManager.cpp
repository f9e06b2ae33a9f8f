#include "shell/ControlsManager.h"

#include "core/PrefKeys.h"
#include "platform/Controls.h"
#include "platform/Prefs.h"

namespace tl {

TL_CONTROLLER(ControlsManager)

void ControlsManager::LoadStored() {
    const std::string stored = Prefs::GetString(PrefKeys::KeyBindings);
    Controls::Load(stored);
    if (Controls::Saved() != stored)
        StoreKeys();
    Controls::SwapAB(Prefs::HasKey(PrefKeys::PadSwapAB));
    Controls::SetStickSensitivity(float(Prefs::GetFloat(PrefKeys::StickSensitivity, 0.5)));
}

void ControlsManager::StoreKeys() {
    const std::string saved = Controls::Saved();
    if (saved.empty())
        Prefs::DeleteKey(PrefKeys::KeyBindings);
    else
        Prefs::SetString(PrefKeys::KeyBindings, saved);
}

void ControlsManager::StorePad() {
    if (Controls::ABSwapped())
        Prefs::SetInt(PrefKeys::PadSwapAB, 1);
    else
        Prefs::DeleteKey(PrefKeys::PadSwapAB);
    Prefs::SetFloat(PrefKeys::StickSensitivity, Controls::StickSensitivity());
}

void ControlsManager::OnCreate() { LoadStored(); }

}  // namespace tl
