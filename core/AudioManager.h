#pragma once
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Controller.h"
#include "platform/Handle.h"

namespace tl {

// One entry of the sound registry.
struct Sound {
    std::string name;
    std::string clip;  // sound resource ("sounds/correct")
    float volume = 0.75f;
    float pitch = 1.0f;
    bool loop = false;
    std::string mixerGroup;  // declared per entry; every entry plays on the registry's group
    Audio::SourceId source = 0;
};

// The game's sound registry: one process-wide instance that survives scene
// loads; every screen plays its sounds through it by name.
class AudioManager : public Controller {
    TL_CLASS(AudioManager)
public:
    static inline Handle<AudioManager> instance;
    std::string mixerGroup = "Master";
    std::vector<Sound> sounds;

    void Play(std::string_view sound);
    void Stop(std::string_view sound);
    void PlayMusic() { Play("music"); }
    void PlayButtonClick() { Play("button"); }

    // The game's sounds with their settings.
    static std::vector<Sound> DefaultSounds();
    // Plays through the live registry, if there is one.
    static void PlayIfLive(std::string_view sound);

    ~AudioManager() override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    // The named sound, or nullptr with a warning.
    Sound* Find(std::string_view sound);
    bool _registered = false;
};

// Plays a given clip on its own source, replacing the clip it had.
class AudioPlay : public Controller {
    TL_CLASS(AudioPlay)
public:
    void PlayAudio(const std::string& clip);
    ~AudioPlay() override;

protected:
    void OnCreate() override;

private:
    Audio::SourceId _source = 0;
};

}  // namespace tl
