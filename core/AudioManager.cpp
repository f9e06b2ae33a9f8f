#include "core/AudioManager.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Ui.h"

namespace tl {

TL_CONTROLLER(AudioManager)
TL_CONTROLLER(AudioPlay)

std::vector<Sound> AudioManager::DefaultSounds() {
    std::vector<Sound> list;
    for (const char* name :
         {"music", "button", "correct", "wrong", "hint", "purchase", "ball", "coins", "goal_1", "goal_2", "goal_3",
          "firework", "lose", "whistle", "puzzle_right", "puzzle_wrong", "puzzle_solved", "puzzle_lost"}) {
        Sound s;
        s.name = name;
        s.clip = std::string("sounds/") + name;
        if (s.name == "music") {
            s.loop = true;
            s.volume = 0.45f;
        }
        list.push_back(s);
    }
    return list;
}

void AudioManager::OnCreate() {
    // A registry brought by a later scene load removes itself; the first one
    // keeps playing.
    if (instance) {
        GetObject()->Destroy();
        return;
    }
    instance = Handle<AudioManager>(this, Life());
    _registered = true;
    SceneManager::DontDestroyOnLoad(GetObject());
    sounds = DefaultSounds();
    for (auto& s : sounds) {
        s.source = Audio::CreateSource(s.name, s.clip, s.volume, s.pitch, s.loop);
        // The music has a volume of its own; every other sound is an effect.
        if (s.name == "music")
            Audio::SetGroup(s.source, Audio::Group::Music);
    }
    Button::clickHook = [] { PlayIfLive("button"); };
    Operation("Play", [this](std::string_view name) { Play(name); });
    Operation("Stop", [this](std::string_view name) { Stop(name); });
    TL_HANDLER(PlayMusic);
    TL_HANDLER(PlayButtonClick);
}

void AudioManager::OnStart() {
    if (_registered)
        PlayMusic();
}

AudioManager::~AudioManager() {
    if (!_registered)
        return;
    for (auto& s : sounds)
        Audio::DestroySource(s.source);
}

Sound* AudioManager::Find(std::string_view sound) {
    for (auto& s : sounds)
        if (s.name == sound)
            return &s;
    Log::Warning("Sound: " + std::string(sound) + " not found!");
    return nullptr;
}

void AudioManager::Play(std::string_view sound) {
    if (Sound* s = Find(sound))
        Audio::Play(s->source);
}

void AudioManager::Stop(std::string_view sound) {
    if (Sound* s = Find(sound))
        Audio::Stop(s->source);
}

void AudioManager::PlayIfLive(std::string_view sound) {
    if (AudioManager* a = instance.Get())
        a->Play(sound);
}

void AudioPlay::OnCreate() {
    Operation("PlayAudio", [this](std::string_view clip) { PlayAudio(std::string(clip)); });
}

void AudioPlay::PlayAudio(const std::string& clip) {
    if (_source)
        Audio::DestroySource(_source);
    _source = Audio::CreateSource(clip, clip, 0.75f, 1.0f, false);
    Audio::Play(_source);
}

AudioPlay::~AudioPlay() {
    if (_source)
        Audio::DestroySource(_source);
}

}  // namespace tl
