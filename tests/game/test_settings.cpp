// The settings: sound and vibration switches held from the scene's first
// frame, sounds while the sound is paused, the language choice and the
// pages the screen opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/AudioManager.h"
#include "core/Params.h"
#include "core/PrefKeys.h"
#include "data/CsvManagerTopLeague.h"
#include "modes/questions/Decks.h"
#include "modes/questions/QuestionKinds.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Layout.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Motion.h"
#include "platform/Narration.h"
#include "platform/OpenUrl.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/Speech.h"
#include "shell/LocalizationManager.h"
#include "shell/SettingsManager.h"
#include "tests/game/SceneFixture.h"

namespace tl {
namespace {

const char* SettingsScene =
    "object Services\n"
    "  controller LocalizationManager\n"
    "  controller SettingsManager\n"
    "object Audio\n"
    "  controller AudioManager\n"
    "object Tables\n"
    "  controller CsvManagerTopLeague\n"
    "object Canvas\n"
    "  rect stretch\n"
    "  canvas\n"
    "  include main/settings.layout\n";

using testing_scene::SceneFixture;

class SettingsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Resources::SetDirectories(Resources::DefaultDirectories());
        Audio::ClearPlayed();
        Params::isVibroOn = false;
        layout = SettingsScene;
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Audio::PauseAll(false);
        Audio::Close();
        Params::isVibroOn = false;
        Localization::SetLanguage("English");
        Motion::Reduce(false);
        Decks::LeaveOut(KitKind, false);
    }
    static SettingsManager* Start() {
        SceneManager::Load("Main");
        SceneManager::ApplyPendingLoad();
        App::StepFrame(1.0 / 60);
        return Find<SettingsManager>();
    }
    static Audio::SourceId SourceOf(std::string_view name) {
        for (auto& s : AudioManager::instance->sounds)
            if (s.name == name)
                return s.source;
        return 0;
    }
    static int Count(std::string_view name) {
        int n = 0;
        for (auto& s : Audio::Played())
            n += s == name;
        return n;
    }
    // A real mixer on SDL's silent output, so the channels' states are the mixer's own.
    static bool OpenSilentDevice() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Audio::Open(true);
        return Audio::HasDevice();
    }
};

TEST_F(SettingsTest, StoredSwitchesHoldFromTheFirstFrameWithoutTheScreenShown) {
    struct Case {
        bool soundOff, vibroOff, remindersOff;
    };
    for (Case c :
         {Case{false, false, false}, Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.soundOff << c.vibroOff << c.remindersOff);
        Prefs::DeleteAll();
        if (c.soundOff)
            Prefs::SetInt(PrefKeys::SoundOff, 1);
        if (c.vibroOff)
            Prefs::SetInt(PrefKeys::VibroOff, 1);
        if (c.remindersOff)
            Prefs::SetInt(PrefKeys::RemindersOff, 1);
        SettingsManager* settings = Start();
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(Visible(settings->settingsScreen));
        EXPECT_EQ(Audio::Paused(), c.soundOff);
        EXPECT_EQ(Params::isVibroOn, !c.vibroOff);
        EXPECT_EQ(settings->soundToggle->isOn, !c.soundOff);
        EXPECT_EQ(settings->vibroToggle->isOn, !c.vibroOff);
        EXPECT_EQ(settings->remindersToggle->isOn, !c.remindersOff);
        // The music was asked for; with the sound off it waits, paused.
        EXPECT_EQ(Audio::StateOf(SourceOf("music")), c.soundOff ? Audio::State::Paused : Audio::State::Playing);
        SceneManager::Shutdown();
        Audio::PauseAll(false);
    }
}

TEST_F(SettingsTest, TheSwitchesStoreTheirKeysAndSwitchOnAgain) {
    SettingsManager* settings = Start();
    struct Case {
        Toggle* toggle;
        std::string_view key;
        Image* icon;
        std::string offIcon;
    };
    for (Case c :
         {Case{settings->soundToggle, PrefKeys::SoundOff, settings->soundIcon, "ui/icon_sound_off"},
          Case{settings->vibroToggle, PrefKeys::VibroOff, settings->vibroIcon, "ui/icon_vibration_off"},
          Case{settings->remindersToggle, PrefKeys::RemindersOff, settings->remindersIcon, "ui/icon_bell_off"}}) {
        SCOPED_TRACE(c.key);
        std::string onIcon = c.icon->picture.path;
        c.toggle->Flip();
        EXPECT_EQ(Prefs::GetInt(c.key, 0), 1);
        EXPECT_EQ(c.icon->picture.path, c.offIcon);
        c.toggle->Flip();
        EXPECT_FALSE(Prefs::HasKey(c.key));
        EXPECT_EQ(c.icon->picture.path, onIcon);
    }
    settings->vibroToggle->Flip();
    EXPECT_FALSE(Params::isVibroOn);
    settings->soundToggle->Flip();
    EXPECT_TRUE(Audio::Paused());
    settings->soundToggle->Flip();
    EXPECT_FALSE(Audio::Paused());
}

// Each volume slider: what is stored holds from the start, a step or a drag
// is stored and reaches the mixer at once, and only its own group follows.
TEST_F(SettingsTest, TheVolumeSlidersStoreTheirVolumesAndTheMixerFollows) {
    struct Case {
        const char* name;
        std::optional<double> storedMusic, storedEffects;
        float music, effects;  // what the start makes of them
    };
    const Case cases[] = {
        {"nothing stored: full volume", std::nullopt, std::nullopt, 1, 1},
        {"stored volumes", 0.3, 0.6, 0.3f, 0.6f},
        {"out of range: the nearest end", 7, -2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        if (c.storedMusic)
            Prefs::SetFloat(PrefKeys::MusicVolume, *c.storedMusic);
        if (c.storedEffects)
            Prefs::SetFloat(PrefKeys::EffectsVolume, *c.storedEffects);
        SettingsManager* settings = Start();
        ASSERT_NE(settings, nullptr);
        EXPECT_FLOAT_EQ(settings->musicSlider->value, c.music);
        EXPECT_FLOAT_EQ(settings->effectsSlider->value, c.effects);
        EXPECT_FLOAT_EQ(Audio::GroupVolume(Audio::Group::Music), c.music);
        EXPECT_FLOAT_EQ(Audio::GroupVolume(Audio::Group::Effects), c.effects);
        SceneManager::Shutdown();
    }

    Prefs::DeleteAll();
    SettingsManager* settings = Start();
    auto own = [](std::string_view name) {
        for (auto& s : AudioManager::instance->sounds)
            if (s.name == name)
                return s.volume;
        return 0.0f;
    };
    // A step down of the music: stored, and the music alone is quieter.
    settings->musicSlider->Step(-1);
    EXPECT_DOUBLE_EQ(Prefs::GetFloat(PrefKeys::MusicVolume, -1), double(0.9f));
    EXPECT_FLOAT_EQ(Audio::MixedVolume(SourceOf("music")), own("music") * 0.9f);
    EXPECT_FLOAT_EQ(Audio::MixedVolume(SourceOf("correct")), own("correct"));
    // A drag of the effects to the track's left end silences the effects.
    Object* track = settings->effectsSlider->GetObject();
    settings->settingsScreen->Show();
    App::StepFrame(1.0 / 60);
    Input::HitTest({0, 0});  // lays the scene out
    Vec2 start = track->worldTransform.Apply({track->worldRect.x + 1, track->worldRect.y + track->worldRect.h / 2});
    Input::PointerDown(start);
    Input::PointerMove({start.x - 300, start.y});
    Input::PointerUp({start.x - 300, start.y});
    EXPECT_FLOAT_EQ(settings->effectsSlider->value, 0);
    EXPECT_DOUBLE_EQ(Prefs::GetFloat(PrefKeys::EffectsVolume, -1), 0);
    EXPECT_FLOAT_EQ(Audio::MixedVolume(SourceOf("correct")), 0);
    EXPECT_FLOAT_EQ(Audio::MixedVolume(SourceOf("music")), own("music") * 0.9f);
    // A bad value from a script's call changes nothing.
    CallHandler("SettingsManager.MusicVolume", "loud", true);
    EXPECT_FLOAT_EQ(settings->musicVolume, 0.9f);
    Audio::SetGroupVolume(Audio::Group::Music, 1);
    Audio::SetGroupVolume(Audio::Group::Effects, 1);
}

TEST_F(SettingsTest, SwitchingSoundOnResumesTheMusicAndNothingHeldBackBurstsOut) {
    if (!OpenSilentDevice())
        GTEST_SKIP() << "no audio output, not even SDL's silent one";
    SettingsManager* settings = Start();
    Audio::SourceId music = SourceOf("music"), correct = SourceOf("correct");
    ASSERT_EQ(Audio::StateOf(music), Audio::State::Playing);
    AudioManager::instance->Play("correct");
    EXPECT_EQ(Audio::StateOf(correct), Audio::State::Playing);
    Audio::ClearPlayed();

    settings->soundToggle->Flip();  // off
    EXPECT_EQ(Audio::StateOf(music), Audio::State::Paused);
    EXPECT_EQ(Audio::StateOf(correct), Audio::State::Stopped);  // a one-shot does not wait
    AudioManager::instance->Play("correct");
    AudioManager::instance->Play("coins");
    EXPECT_EQ(Count("correct"), 1);  // the record still sees them
    EXPECT_EQ(Audio::StateOf(correct), Audio::State::Stopped);
    EXPECT_EQ(Audio::StateOf(SourceOf("coins")), Audio::State::Stopped);

    settings->soundToggle->Flip();  // on again
    EXPECT_EQ(Audio::StateOf(music), Audio::State::Playing);
    EXPECT_EQ(Audio::StateOf(correct), Audio::State::Stopped);
    EXPECT_EQ(Count("music"), 0);  // resumed, not started again

    // The game in the background holds the music the same way.
    Audio::Suspend(true);
    EXPECT_EQ(Audio::StateOf(music), Audio::State::Paused);
    Audio::Suspend(false);
    EXPECT_EQ(Audio::StateOf(music), Audio::State::Playing);
}

TEST_F(SettingsTest, APlayingSoundRestartsWhenPlayedAgain) {
    if (!OpenSilentDevice())
        GTEST_SKIP() << "no audio output, not even SDL's silent one";
    Start();
    AudioManager::instance->Play("firework");
    AudioManager::instance->Play("firework");
    EXPECT_EQ(Count("firework"), 2);
    EXPECT_EQ(Audio::StateOf(SourceOf("firework")), Audio::State::Playing);
    AudioManager::instance->Stop("firework");
    EXPECT_EQ(Audio::StateOf(SourceOf("firework")), Audio::State::Stopped);
    AudioManager::instance->Stop("trumpet");
    EXPECT_TRUE(Log::Contains("Sound: trumpet not found!"));
}

TEST_F(SettingsTest, ChoosingALanguageSwitchesTextsStoresItAndReloadsTheTopLeague) {
    SettingsManager* settings = Start();
    ASSERT_TRUE(CsvManagerTopLeague::instance);
    std::string english = CsvManagerTopLeague::Find_id("1")->question;
    settings->ChooseLanguage("German");
    EXPECT_EQ(Localization::Current(), "German");
    EXPECT_EQ(Prefs::GetString(PrefKeys::SaveLanguage), "German");
    EXPECT_NE(CsvManagerTopLeague::Find_id("1")->question, english);
    App::StepFrame(1.0 / 60);
    Object* title = settings->settingsScreen->Find("Panel/Header/Title");
    settings->ShowSettings();
    App::StepFrame(1.0 / 60);
    EXPECT_EQ(title->Get<Text>()->text, "Einstellungen");
    // The chosen language's button is marked.
    for (Button* b : settings->languageButtons)
        EXPECT_EQ(b->GetObject()->Get<Image>()->picture.path, b->argument == "German" ? "ui/btn_green" : "ui/btn_blue")
            << b->argument;
    ASSERT_EQ(settings->languageButtons.size(), 7u);
    for (Button* b : settings->languageButtons)
        EXPECT_TRUE(Localization::IsGameLanguage(b->argument)) << b->argument;

    // A name the game has no texts for is stored as it came; the texts stay.
    settings->ChooseLanguage("Klingon");
    EXPECT_EQ(Prefs::GetString(PrefKeys::SaveLanguage), "Klingon");
    EXPECT_EQ(Localization::Current(), "German");
}

TEST_F(SettingsTest, TheStoreAndSocialButtonsOpenTheirAddresses) {
    auto* opener = new RecordingUrlOpener;
    OpenUrl::Set(std::unique_ptr<IUrlOpener>(opener));
    SettingsManager* settings = Start();
    settings->RateUs();
    settings->OpenFacebook();
    settings->OpenInstagram();
    EXPECT_EQ(opener->opened, (std::vector<std::string>{Settings::Get("store_url"), Settings::Get("facebook_url"),
                                                        Settings::Get("instagram_url")}));
    OpenUrl::Set(nullptr);
}

// The accessibility settings hold from the first frame as the others do:
// reduce motion is off and the kit questions are asked until switched.
TEST_F(SettingsTest, TheAccessibilitySwitchesHoldFromTheFirstFrame) {
    struct Case {
        bool reduceMotion, kitQuestionsOff;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.reduceMotion << c.kitQuestionsOff);
        Prefs::DeleteAll();
        Motion::Reduce(!c.reduceMotion);
        Decks::LeaveOut(KitKind, !c.kitQuestionsOff);
        if (c.reduceMotion)
            Prefs::SetInt(PrefKeys::ReduceMotion, 1);
        if (c.kitQuestionsOff)
            Prefs::SetInt(PrefKeys::KitQuestionsOff, 1);
        SettingsManager* settings = Start();
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(Visible(settings->accessibilityScreen));
        EXPECT_EQ(Motion::Reduced(), c.reduceMotion);
        EXPECT_EQ(Decks::LeftOut(KitKind), c.kitQuestionsOff);
        EXPECT_EQ(settings->reduceMotionToggle->isOn, c.reduceMotion);
        EXPECT_EQ(settings->kitQuestionsToggle->isOn, !c.kitQuestionsOff);
        SceneManager::Shutdown();
    }
}

TEST_F(SettingsTest, TheAccessibilitySwitchesStoreTheirKeysAndTurnBack) {
    SettingsManager* settings = Start();
    settings->ShowSettings();
    settings->ShowAccessibility();
    App::StepFrame(1.0 / 60);
    EXPECT_TRUE(Visible(settings->accessibilityScreen));
    struct Case {
        Toggle* toggle;
        std::string_view key;
        bool (*followed)();  // what the game follows while the key is stored
    };
    for (Case c :
         {Case{settings->reduceMotionToggle, PrefKeys::ReduceMotion, [] { return Motion::Reduced(); }},
          Case{settings->kitQuestionsToggle, PrefKeys::KitQuestionsOff, [] { return Decks::LeftOut(KitKind); }}}) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(c.followed());
        c.toggle->Flip();
        EXPECT_EQ(Prefs::GetInt(c.key, 0), 1);
        EXPECT_TRUE(c.followed());
        c.toggle->Flip();
        EXPECT_FALSE(Prefs::HasKey(c.key));
        EXPECT_FALSE(c.followed());
    }
    // Esc closes the accessibility panel alone, back to the settings.
    Input::KeyDown(Key::Escape);
    App::StepFrame(1.0 / 60);
    EXPECT_FALSE(Visible(settings->accessibilityScreen));
    EXPECT_TRUE(Visible(settings->settingsScreen));
}

// Reading aloud: off until turned on; on, the speech service starts, and a
// desktop without speech-dispatcher (or with none running) gets a line
// saying so instead of the row's own, in the game's language; off again, the
// row's own line is back.
TEST_F(SettingsTest, ReadAloudSaysWhenTheDesktopHasNoSpeechService) {
    struct Case {
        SpeechState state;
        const char* language;
        const char* line;
    };
    for (Case c : {Case{SpeechState::Ready, "English", "key_settings_narration_note"},
                   Case{SpeechState::NoLibrary, "English", "key_narration_no_library"},
                   Case{SpeechState::NoService, "English", "key_narration_no_service"},
                   Case{SpeechState::NoLibrary, "German", "key_narration_no_library"},
                   Case{SpeechState::NoService, "Russian", "key_narration_no_service"}}) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.line);
        Prefs::DeleteAll();
        Narration::Reset();
        auto service = std::make_unique<RecordingSpeech>(c.state);
        RecordingSpeech* speech = service.get();
        Speech::Set(std::move(service));
        SettingsManager* settings = Start();
        settings->ChooseLanguage(c.language);
        settings->ShowSettings();
        settings->ShowAccessibility();
        App::StepFrame(1.0 / 60);
        EXPECT_FALSE(settings->narrationToggle->isOn);
        EXPECT_EQ(speech->starts, 0) << "nothing is loaded before the player asks";
        EXPECT_EQ(settings->narrationNote->text, Localization::Get("key_settings_narration_note"));

        settings->narrationToggle->Flip();
        App::StepFrame(1.0 / 60);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::NarrationOn, 0), 1);
        EXPECT_TRUE(Narration::Enabled());
        EXPECT_EQ(speech->starts, 1);
        EXPECT_TRUE(Visible(settings->narrationNote->GetObject()));
        EXPECT_EQ(settings->narrationNote->text, Localization::Get(c.line));
        EXPECT_NE(Localization::Get(c.line), c.line) << "a text in every language";

        settings->narrationToggle->Flip();
        App::StepFrame(1.0 / 60);
        EXPECT_FALSE(Prefs::HasKey(PrefKeys::NarrationOn));
        EXPECT_FALSE(Narration::Enabled());
        EXPECT_EQ(settings->narrationNote->text, Localization::Get("key_settings_narration_note"));
        SceneManager::Shutdown();
    }
}

// Stored on, reading aloud starts with the scene, before the settings show.
TEST_F(SettingsTest, ReadAloudStoredOnStartsWithTheScene) {
    Prefs::SetInt(PrefKeys::NarrationOn, 1);
    auto service = std::make_unique<RecordingSpeech>();
    RecordingSpeech* speech = service.get();
    Speech::Set(std::move(service));
    SettingsManager* settings = Start();
    EXPECT_TRUE(settings->narrationToggle->isOn);
    EXPECT_TRUE(Narration::Enabled());
    EXPECT_EQ(speech->starts, 1);
    EXPECT_EQ(Narration::State(), SpeechState::Ready);
}

}  // namespace
}  // namespace tl
