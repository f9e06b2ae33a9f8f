#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Controller.h"
#include "platform/Slider.h"
#include "platform/Ui.h"

namespace tl {

// The settings screen: sound, vibration and reminders on or off, the music's
// and the effects' volumes, the language, the store page and the maker's
// social pages, and behind its own button the accessibility settings (reduce
// motion, the kit questions, reading aloud). It starts with the main scene,
// so the stored settings hold from the first frame.
class SettingsManager : public Controller {
    TL_CLASS(SettingsManager)
public:
    Toggle* soundToggle = nullptr;
    Toggle* vibroToggle = nullptr;
    Toggle* remindersToggle = nullptr;
    Image* soundIcon = nullptr;
    Image* vibroIcon = nullptr;
    Image* remindersIcon = nullptr;
    Toggle* reduceMotionToggle = nullptr;
    Toggle* kitQuestionsToggle = nullptr;
    Toggle* narrationToggle = nullptr;
    // The line under reading aloud: what it does, or why nothing is heard
    // (no speech-dispatcher, or none running).
    Text* narrationNote = nullptr;
    Object* accessibilityScreen = nullptr;
    // "How to play": the tutorial again on the next classic question; the
    // line under it says whether it is to come.
    Text* howToPlayNote = nullptr;
    Object* accessibilityClose = nullptr;
    // The volumes (0 to 1) the mixer gives the music and every other sound.
    Slider* musicSlider = nullptr;
    Slider* effectsSlider = nullptr;
    float musicVolume = 1;
    float effectsVolume = 1;
    Object* settingsScreen = nullptr;
    Object* closeButton = nullptr;
    // The seven language buttons; each passes its language's name.
    std::vector<Button*> languageButtons;
    // The reset of the statistics and its question.
    Object* resetButton = nullptr;
    Object* resetConfirm = nullptr;
    Object* resetKeep = nullptr;
    Object* resetClear = nullptr;

    void CheckSoundSettings();
    void CheckVibroSettings();
    void CheckRemindersSettings();
    void SoundOff();
    void vibroOff();
    void RemindersOff();
    void CheckReduceMotionSettings();
    void CheckKitQuestionsSettings();
    void CheckNarrationSettings();
    // On, the speech service starts (the first time, its library loads).
    void NarrationOn();
    void ReduceMotion();
    // Off, the classic mode leaves its kit kind out; a kept kit question
    // nobody has answered yet gives way to another.
    void KitQuestionsOff();
    void CheckVolumes();
    void MusicVolume(float volume);
    void EffectsVolume(float volume);
    void ChooseLanguage(std::string_view lang);
    void RateUs();
    void OpenFacebook();
    void OpenInstagram();
    void ShowSettings();
    void CloseSettings();
    void ShowAccessibility();
    void CloseAccessibility();
    void HowToPlay();
    // Asks first; only the answer clears the statistics, and nothing else.
    void AskResetStatistics();
    void ResetStatistics();
    void KeepStatistics();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    struct Switch;
    static const Switch Switches[];
    void Apply(const Switch& s, bool on);
    void Check(const Switch& s);
    void Changed(const Switch& s);
    struct Volume;
    static const Volume Volumes[];
    void SetVolume(const Volume& v, float volume, bool store);
    void MarkLanguage();
    void ShowNarrationNote();
    void ShowHowToPlayNote();
};

}  // namespace tl
