#include "shell/SettingsManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/FirstTime.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvManagerTopLeague.h"
#include "economy/Statistics.h"
#include "modes/classic/ModeClassicManager.h"
#include "modes/questions/Decks.h"
#include "modes/questions/QuestionKinds.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Modal.h"
#include "platform/Motion.h"
#include "platform/Narration.h"
#include "platform/OpenUrl.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Settings.h"

namespace tl {

TL_CONTROLLER(SettingsManager)

// The switches: each is on while its key is absent (or, for a setting that
// is off by default, while it is present), and shows its state on the row's
// icon where the row has one.
struct SettingsManager::Switch {
    Toggle* SettingsManager::*toggle;
    Image* SettingsManager::*icon;
    std::string_view key;
    const char* onIcon;
    const char* offIcon;
    void (*apply)(bool on);
    bool onWhilePresent = false;
};

const SettingsManager::Switch SettingsManager::Switches[] = {
    // Through the platform's global pause: the music waits where it is.
    {&SettingsManager::soundToggle, &SettingsManager::soundIcon, PrefKeys::SoundOff, "ui/icon_sound_on",
     "ui/icon_sound_off", [](bool on) { Audio::PauseAll(!on); }},
    {&SettingsManager::vibroToggle, &SettingsManager::vibroIcon, PrefKeys::VibroOff, "ui/icon_vibration_on",
     "ui/icon_vibration_off", [](bool on) { Params::isVibroOn = on; }},
    // Read when the game goes to the background.
    {&SettingsManager::remindersToggle, &SettingsManager::remindersIcon, PrefKeys::RemindersOff, "ui/icon_bell",
     "ui/icon_bell_off", [](bool) {}},
    // The engine follows it at once: the next entrance is already a fade.
    {&SettingsManager::reduceMotionToggle, nullptr, PrefKeys::ReduceMotion, nullptr, nullptr,
     [](bool on) { Motion::Reduce(on); }, true},
    {&SettingsManager::kitQuestionsToggle, nullptr, PrefKeys::KitQuestionsOff, nullptr, nullptr,
     [](bool on) { Decks::LeaveOut(KitKind, !on); }},
    {&SettingsManager::narrationToggle, nullptr, PrefKeys::NarrationOn, nullptr, nullptr,
     [](bool on) { Narration::SetEnabled(on); }, true},
};

// The two volumes: each stored as a float, 1 while absent, applied to its
// group of sounds as it changes and when the game starts.
struct SettingsManager::Volume {
    Slider* SettingsManager::*slider;
    float SettingsManager::*value;
    std::string_view key;
    Audio::Group group;
};

const SettingsManager::Volume SettingsManager::Volumes[] = {
    {&SettingsManager::musicSlider, &SettingsManager::musicVolume, PrefKeys::MusicVolume, Audio::Group::Music},
    {&SettingsManager::effectsSlider, &SettingsManager::effectsVolume, PrefKeys::EffectsVolume, Audio::Group::Effects},
};

void SettingsManager::SetVolume(const Volume& v, float volume, bool store) {
    // A stored value from elsewhere may be anything: only 0 to 1 is a volume.
    volume = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
    this->*v.value = volume;
    Audio::SetGroupVolume(v.group, volume);
    if (Slider* sl = this->*v.slider)
        sl->SetValue(volume, false);
    if (store)
        Prefs::SetFloat(v.key, volume);
}

void SettingsManager::CheckVolumes() {
    for (const Volume& v : Volumes)
        SetVolume(v, float(Prefs::GetFloat(v.key, 1.0)), false);
}

void SettingsManager::MusicVolume(float volume) { SetVolume(Volumes[0], volume, true); }
void SettingsManager::EffectsVolume(float volume) { SetVolume(Volumes[1], volume, true); }

void SettingsManager::Apply(const Switch& s, bool on) {
    s.apply(on);
    if (Image* icon = s.icon ? this->*s.icon : nullptr)
        icon->picture = {on ? s.onIcon : s.offIcon};
}

void SettingsManager::Check(const Switch& s) {
    bool on = Prefs::HasKey(s.key) == s.onWhilePresent;
    Apply(s, on);
    if (Toggle* t = this->*s.toggle)
        t->SetIsOn(on, false);
}

void SettingsManager::Changed(const Switch& s) {
    Toggle* t = this->*s.toggle;
    bool on = t && t->isOn;
    Apply(s, on);
    if (on != s.onWhilePresent)
        Prefs::DeleteKey(s.key);
    else
        Prefs::SetInt(s.key, 1);
}

void SettingsManager::OnCreate() {
    TL_BIND(soundToggle);
    TL_BIND(vibroToggle);
    TL_BIND(remindersToggle);
    TL_BIND(soundIcon);
    TL_BIND(vibroIcon);
    TL_BIND(remindersIcon);
    TL_BIND(reduceMotionToggle);
    TL_BIND(kitQuestionsToggle);
    TL_BIND(narrationToggle);
    TL_BIND(narrationNote);
    TL_BIND(howToPlayNote);
    TL_BIND(accessibilityScreen);
    TL_BIND(accessibilityClose);
    TL_BIND(musicSlider);
    TL_BIND(effectsSlider);
    TL_FIELD(musicVolume);
    TL_FIELD(effectsVolume);
    TL_BIND(settingsScreen);
    TL_BIND(closeButton);
    TL_BIND_LIST(languageButtons);
    TL_BIND(resetButton);
    TL_BIND(resetConfirm);
    TL_BIND(resetKeep);
    TL_BIND(resetClear);
    TL_HANDLER(CheckSoundSettings);
    TL_HANDLER(CheckVibroSettings);
    TL_HANDLER(CheckRemindersSettings);
    TL_HANDLER(SoundOff);
    TL_HANDLER(vibroOff);
    TL_HANDLER(RemindersOff);
    TL_HANDLER(CheckReduceMotionSettings);
    TL_HANDLER(CheckKitQuestionsSettings);
    TL_HANDLER(CheckNarrationSettings);
    TL_HANDLER(NarrationOn);
    TL_HANDLER(ReduceMotion);
    TL_HANDLER(KitQuestionsOff);
    TL_HANDLER(RateUs);
    TL_HANDLER(OpenFacebook);
    TL_HANDLER(OpenInstagram);
    TL_HANDLER(ShowSettings);
    TL_HANDLER(CloseSettings);
    TL_HANDLER(ShowAccessibility);
    TL_HANDLER(CloseAccessibility);
    TL_HANDLER(HowToPlay);
    TL_HANDLER(AskResetStatistics);
    TL_HANDLER(ResetStatistics);
    TL_HANDLER(KeepStatistics);
    Operation("ChooseLanguage", [this](std::string_view lang) { ChooseLanguage(lang); });
    TL_HANDLER(CheckVolumes);
    // The sliders call with their value; a value that is no number leaves the volume as it is.
    auto volume = [this](const Volume& v) {
        return [this, &v](std::string_view arg) {
            float f = 0;
            auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), f);
            if (ec == std::errc() && end == arg.data() + arg.size())
                SetVolume(v, f, true);
            else
                Log::Warning("Settings: not a volume: " + std::string(arg));
        };
    };
    Operation("MusicVolume", volume(Volumes[0]));
    Operation("EffectsVolume", volume(Volumes[1]));
    // Esc closes it as its close button does.
    Modal::Attach(settingsScreen, {.back = closeButton});
    Modal::Attach(accessibilityScreen, {.back = accessibilityClose});
    Modal::Attach(resetConfirm, {.back = resetKeep, .ok = resetClear});
}

void SettingsManager::OnStart() {
    CheckSoundSettings();
    CheckVibroSettings();
    CheckRemindersSettings();
    CheckReduceMotionSettings();
    CheckKitQuestionsSettings();
    CheckNarrationSettings();
    CheckVolumes();
    MarkLanguage();
}

void SettingsManager::OnFrame() {
    // The speech service answers from its own thread a moment after the
    // switch was turned on: the line follows it while the panel shows.
    if (Visible(accessibilityScreen))
        ShowNarrationNote();
}

// What the row says under its name: what reading aloud does, or, while it is
// on and the desktop has no speech service, why nothing is heard.
void SettingsManager::ShowNarrationNote() {
    if (!narrationNote)
        return;
    const SpeechState state = Narration::State();
    const char* key = state == SpeechState::NoLibrary   ? "key_narration_no_library"
                      : state == SpeechState::NoService ? "key_narration_no_service"
                                                        : "key_settings_narration_note";
    if (narrationNote->key != key)
        narrationNote->SetKey(key);
}

void SettingsManager::CheckSoundSettings() { Check(Switches[0]); }
void SettingsManager::CheckVibroSettings() { Check(Switches[1]); }
void SettingsManager::CheckRemindersSettings() { Check(Switches[2]); }
void SettingsManager::SoundOff() { Changed(Switches[0]); }
void SettingsManager::vibroOff() { Changed(Switches[1]); }
void SettingsManager::RemindersOff() { Changed(Switches[2]); }
void SettingsManager::CheckReduceMotionSettings() { Check(Switches[3]); }
void SettingsManager::CheckKitQuestionsSettings() { Check(Switches[4]); }
void SettingsManager::CheckNarrationSettings() {
    Check(Switches[5]);
    ShowNarrationNote();
}
void SettingsManager::NarrationOn() {
    Changed(Switches[5]);
    ShowNarrationNote();
}
void SettingsManager::ReduceMotion() { Changed(Switches[3]); }

void SettingsManager::KitQuestionsOff() {
    Changed(Switches[4]);
    // The classic mode draws its next question ahead, when the menu shows.
    if (auto* classic = Find<ModeClassicManager>())
        if (Decks::LeftOut(KitKind) && classic->question.kind == KitKind && classic->answerCount == 0)
            classic->ChooseMode();
}

void SettingsManager::ChooseLanguage(std::string_view lang) {
    Localization::SetLanguage(lang);
    Prefs::SetString(PrefKeys::SaveLanguage, lang);
    CsvManagerTopLeague::ReloadForLanguage();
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

namespace {
// The shade fades in while the panel pops up.
void ShowPanelScreen(Object* screen) {
    if (!screen)
        return;
    screen->ShowEntrance();
    PlayEntrance(screen->Find("Panel"));
}
}  // namespace

void SettingsManager::ShowSettings() { ShowPanelScreen(settingsScreen); }

void SettingsManager::CloseSettings() { Hide(settingsScreen); }

void SettingsManager::ShowAccessibility() {
    ShowHowToPlayNote();
    ShowPanelScreen(accessibilityScreen);
}

void SettingsManager::HowToPlay() {
    FirstTime::ShowTutorialAgain();
    ShowHowToPlayNote();
}

void SettingsManager::ShowHowToPlayNote() {
    howToPlayNote->SetKey(FirstTime::Due(FirstTime::Help::Tutorial) ? "key_settings_how_to_play_set"
                                                                    : "key_settings_how_to_play_note");
}

void SettingsManager::CloseAccessibility() { Hide(accessibilityScreen); }

void SettingsManager::AskResetStatistics() { Show(resetConfirm); }

void SettingsManager::ResetStatistics() {
    // Only an open question clears them: a second press finds it closed.
    if (!Visible(resetConfirm))
        return;
    Statistics::Reset();
    Log::Info("Statistics cleared");
    Hide(resetConfirm);
}

void SettingsManager::KeepStatistics() { Hide(resetConfirm); }

}  // namespace tl
