#include "shell/ControlsManager.h"

#include <charconv>

#include "core/PrefKeys.h"
#include "platform/Controls.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Modal.h"
#include "platform/Narration.h"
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

void ControlsManager::OnCreate() {
    LoadStored();
    TL_BIND(openButton);
    TL_BIND(controlsScreen);
    TL_BIND(controlsClose);
    TL_BIND_LIST(keyRows);
    TL_BIND(swapToggle);
    TL_BIND(stickSlider);
    TL_BIND(resetButton);
    TL_HANDLER(ShowControls);
    TL_HANDLER(CloseControls);
    TL_HANDLER(SwapAB);
    TL_HANDLER(ResetControls);
    Operation("ChooseKey", [this](std::string_view action) { ChooseKey(action); });
    Operation("StickSensitivity", [this](std::string_view arg) {
        float f = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), f);
        if (ec == std::errc() && end == arg.data() + arg.size())
            StickSensitivity(f);
        else
            Log::Warning("Controls: not a sensitivity: " + std::string(arg));
    });
    // Esc (or a controller's B) ends a row's wait first, and then closes.
    Modal::Attach(controlsScreen, {.onKey = [this](Key k) {
                      if (k != Key::Escape)
                          return;
                      if (waitingRow >= 0)
                          EndWait();
                      else
                          CloseControls();
                  }});
}

ControlsManager::~ControlsManager() {
    if (waitingRow >= 0)
        Controls::StopWaiting();
}

Text* ControlsManager::KeysText(size_t row) const {
    if (row >= keyRows.size() || !keyRows[row])
        return nullptr;
    Object* keys = keyRows[row]->GetObject()->Find("Keys");
    return keys ? keys->Get<Text>() : nullptr;
}

// The row's keys in words, in the game's language.
std::string ControlsManager::KeysLine(size_t row) const {
    const Controls::Action* action = Controls::ActionNamed(keyRows[row]->argument);
    if (!action)
        return {};
    std::string words = Controls::KeysInWords(action->key, Localization::Get("key_controls_or"));
    return words.empty() ? Localization::Get("key_controls_no_key") : words;
}

void ControlsManager::ShowRows() {
    for (size_t i = 0; i < keyRows.size(); ++i)
        if (Text* t = KeysText(i))
            t->text = int(i) == waitingRow ? Localization::Get("key_controls_press_a_key") : KeysLine(i);
    if (swapToggle)
        swapToggle->SetIsOn(Controls::ABSwapped(), false);
    if (stickSlider)
        stickSlider->SetValue(Controls::StickSensitivity(), false);
}

void ControlsManager::ShowControls() {
    if (!controlsScreen)
        return;
    waitingRow = -1;
    ShowRows();
    controlsScreen->ShowEntrance();
    PlayEntrance(controlsScreen->Find("Panel"));
}

void ControlsManager::CloseControls() {
    if (waitingRow >= 0)
        EndWait();
    Hide(controlsScreen);
}

void ControlsManager::ChooseKey(std::string_view name) {
    int row = -1;
    for (size_t i = 0; i < keyRows.size(); ++i)
        if (keyRows[i] && keyRows[i]->argument == name)
            row = int(i);
    if (row < 0 || !Controls::ActionNamed(name)) {
        Log::Warning("Controls: no key action named " + std::string(name));
        return;
    }
    waitingRow = row;
    ShowRows();
    Narration::Say(Localization::Get("key_controls_press_a_key"));
    Controls::WaitForKey([this](int keycode) { KeyTaken(keycode); });
}

void ControlsManager::KeyTaken(int keycode) {
    const size_t row = size_t(waitingRow);
    waitingRow = -1;
    if (row >= keyRows.size())
        return;
    const Controls::Action* action = Controls::ActionNamed(keyRows[row]->argument);
    if (action && keycode != 0) {
        std::string why = Controls::Bind(action->key, keycode);
        if (why.empty())
            StoreKeys();
        else
            Log::Info("Controls: " + why);
    }
    ShowRows();
    // Read aloud: the action and the keys it has now.
    if (action)
        Narration::Say(Localization::Get(std::string(action->label)) + ": " + KeysLine(row));
}

void ControlsManager::EndWait() {
    Controls::StopWaiting();
    KeyTaken(0);
}

void ControlsManager::SwapAB() {
    Controls::SwapAB(swapToggle && swapToggle->isOn);
    StorePad();
}

void ControlsManager::StickSensitivity(float sensitivity) {
    Controls::SetStickSensitivity(sensitivity);
    StorePad();
}

void ControlsManager::ResetControls() {
    if (waitingRow >= 0)
        EndWait();
    Controls::ResetKeys();
    Controls::SwapAB(false);
    Controls::SetStickSensitivity(0.5f);
    StoreKeys();
    Prefs::DeleteKey(PrefKeys::PadSwapAB);
    Prefs::DeleteKey(PrefKeys::StickSensitivity);
    ShowRows();
}

void ControlsManager::OnFrame() {
    // Hidden some other way (the scene going, a reset of the panels): the
    // wait ends with it. (Read aloud gives a row's action and keys itself,
    // as it reads a button's every line.)
    if (waitingRow >= 0 && !Visible(controlsScreen))
        EndWait();
}

}  // namespace tl
