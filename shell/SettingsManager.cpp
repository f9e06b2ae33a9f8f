#include "shell/SettingsManager.h"

#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvManagerTopLeague.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Localization.h"
#include "platform/Modal.h"
#include "platform/OpenUrl.h"
#include "platform/Prefs.h"
#include "platform/Settings.h"

namespace tl {

TL_CONTROLLER(SettingsManager)

namespace {

// A switch is on while its key is absent.
void StoreSwitch(std::string_view key, bool on) {
    if (on)
        Prefs::DeleteKey(key);
    else
        Prefs::SetInt(key, 1);
}

void SetSwitch(Toggle* toggle, bool on) {
    if (toggle)
        toggle->SetIsOn(on, false);
}

bool SwitchOn(const Toggle* toggle) { return toggle && toggle->isOn; }

}  // namespace

void SettingsManager::OnCreate() {
    TL_BIND(soundToggle);
    TL_BIND(vibroToggle);
    TL_BIND(remindersToggle);
    TL_BIND(settingsScreen);
    TL_BIND(closeButton);
    TL_BIND_LIST(languageButtons);
    TL_HANDLER(CheckSoundSettings);
    TL_HANDLER(CheckVibroSettings);
    TL_HANDLER(CheckRemindersSettings);
    TL_HANDLER(SoundOff);
    TL_HANDLER(vibroOff);
    TL_HANDLER(RemindersOff);
    TL_HANDLER(RateUs);
    TL_HANDLER(OpenFacebook);
    TL_HANDLER(OpenInstagram);
    TL_HANDLER(ShowSettings);
    TL_HANDLER(CloseSettings);
    Operation("ChooseLanguage", [this](std::string_view lang) { ChooseLanguage(lang); });
    // Esc closes it as its close button does.
    Modal::Attach(settingsScreen, {.back = closeButton});
}

void SettingsManager::OnStart() {
    CheckSoundSettings();
    CheckVibroSettings();
    CheckRemindersSettings();
    MarkLanguage();
}

void SettingsManager::CheckSoundSettings() {
    bool on = !Prefs::HasKey(PrefKeys::SoundOff);
    Audio::PauseAll(!on);
    SetSwitch(soundToggle, on);
}

void SettingsManager::CheckVibroSettings() {
    bool on = !Prefs::HasKey(PrefKeys::VibroOff);
    Params::isVibroOn = on;
    SetSwitch(vibroToggle, on);
}

void SettingsManager::CheckRemindersSettings() { SetSwitch(remindersToggle, !Prefs::HasKey(PrefKeys::RemindersOff)); }

void SettingsManager::SoundOff() {
    bool on = SwitchOn(soundToggle);
    Audio::PauseAll(!on);
    StoreSwitch(PrefKeys::SoundOff, on);
}

void SettingsManager::vibroOff() {
    bool on = SwitchOn(vibroToggle);
    Params::isVibroOn = on;
    StoreSwitch(PrefKeys::VibroOff, on);
}

void SettingsManager::RemindersOff() { StoreSwitch(PrefKeys::RemindersOff, SwitchOn(remindersToggle)); }

void SettingsManager::ChooseLanguage(std::string_view lang) {
    Localization::SetLanguage(lang);
    Prefs::SetString(PrefKeys::SaveLanguage, lang);
    if (auto* topLeague = CsvManagerTopLeague::instance.Get())
        topLeague->LoadCsv();
    MarkLanguage();
}

// The chosen language's button shows green, the others blue.
void SettingsManager::MarkLanguage() {
    for (Button* b : languageButtons)
        if (auto* image = b->GetObject()->Get<Image>())
            image->picture = {b->argument == Localization::Current() ? "ui/btn_green" : "ui/btn_blue"};
}

void SettingsManager::RateUs() { OpenUrl::Open(Settings::Get("store_url")); }
void SettingsManager::OpenFacebook() { OpenUrl::Open(Settings::Get("facebook_url")); }
void SettingsManager::OpenInstagram() { OpenUrl::Open(Settings::Get("instagram_url")); }

void SettingsManager::ShowSettings() {
    Show(settingsScreen);
    if (settingsScreen)
        if (auto* anim = settingsScreen->Get<Animator>())
            anim->SetTrigger("show");
}

void SettingsManager::CloseSettings() { Hide(settingsScreen); }

}  // namespace tl
