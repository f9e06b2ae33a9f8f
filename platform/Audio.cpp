#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace tl {
namespace {

struct Source {
    std::string name;
    Mix_Chunk* chunk = nullptr;
    int channel = -1;
    float volume = 1;
    Audio::Group group = Audio::Group::Effects;
    bool loop = false;
    Audio::State state = Audio::State::Stopped;  // of a loop; one-shots are asked of the mixer
};

struct AudioState {
    bool device = false;
    bool paused = false;     // the player's setting
    bool suspended = false;  // the game is in the background
    int nextId = 1;
    int nextChannel = 0;
    std::map<int, Source> sources;
    std::map<std::string, Mix_Chunk*> chunks;  // shared by sources of the same clip
    std::vector<std::string> played;
    float groupVolume[2] = {1, 1};  // effects, music
};

AudioState& A() {
    static AudioState a;
    return a;
}

bool Held() { return A().paused || A().suspended; }

float Mixed(const Source& s) { return s.volume * A().groupVolume[s.group == Audio::Group::Music ? 1 : 0]; }

void ApplyVolume(const Source& s) {
    if (A().device && s.channel >= 0)
        Mix_Volume(s.channel, int(Mixed(s) * MIX_MAX_VOLUME + 0.5f));
}

// ALSA writes each step of a failed device search to stderr ("ALSA lib ...
// cannot find card '0'"), which reads like a crash on a machine without a
// sound card. Its messages go nowhere; the game says once what it means.
// ALSA is loaded as SDL loads it, at run time, so nothing here needs its
// headers.
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
    static bool done = false;
    if (done)
        return;
    done = true;
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
        set(IgnoreAlsaMessage);
    // Kept loaded: the handler must outlive every later use of ALSA.
}

void NoDevice(const char* why) {
    Log::Info(std::string("No sound device here (") + why + "): the game plays on without sound");
}

}  // namespace

void Audio::Open(bool withDevice) {
    auto& a = A();
    if (!withDevice || a.device)
        return;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        NoDevice(SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        NoDevice(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(32);
    a.device = true;
}

void Audio::Close() {
    auto& a = A();
    for (auto& [id, s] : a.sources)
        if (a.device && s.channel >= 0)
            Mix_HaltChannel(s.channel);
    for (auto& [clip, chunk] : a.chunks)
        if (chunk)
            Mix_FreeChunk(chunk);
    a.chunks.clear();
    a.sources.clear();
    if (a.device) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    a.device = false;
    a.nextChannel = 0;
}

bool Audio::HasDevice() { return A().device; }

Audio::SourceId Audio::CreateSource(const std::string& name, const std::string& clip, float volume, float, bool loop) {
    auto& a = A();
    Source s;
    s.name = name;
    s.volume = volume;
    s.loop = loop;
    if (a.device) {
        auto it = a.chunks.find(clip);
        if (it == a.chunks.end()) {
            auto file = Resources::LocateSound(clip);
            Mix_Chunk* chunk = file ? Mix_LoadWAV(file->c_str()) : nullptr;
            if (!chunk)
                Log::WarningOnce("Sound file missing: " + clip);
            it = a.chunks.emplace(clip, chunk).first;
        }
        s.chunk = it->second;
        if (a.nextChannel >= Mix_AllocateChannels(-1))
            Mix_AllocateChannels(a.nextChannel + 16);
        s.channel = a.nextChannel++;
    }
    int id = a.nextId++;
    a.sources[id] = s;
    return id;
}

void Audio::DestroySource(SourceId id) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it == a.sources.end())
        return;
    if (a.device && it->second.channel >= 0)
        Mix_HaltChannel(it->second.channel);
    a.sources.erase(it);
}

void Audio::Play(SourceId id) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it == a.sources.end())
        return;
    Source& s = it->second;
    if (a.played.size() >= 512)  // only the recent ones matter
        a.played.erase(a.played.begin(), a.played.begin() + 256);
    a.played.push_back(s.name);
    bool playable = a.device && s.chunk;
    if (playable)
        Mix_HaltChannel(s.channel);
    if (!s.loop) {
        // Held back, a one-shot would sound out of place when the audio comes
        // back, together with every other one asked for meanwhile.
        if (playable && !Held()) {
            ApplyVolume(s);
            Mix_PlayChannel(s.channel, s.chunk, 0);
        }
        return;
    }
    s.state = Held() ? State::Paused : State::Playing;
    if (!playable)
        return;
    ApplyVolume(s);
    Mix_PlayChannel(s.channel, s.chunk, -1);
    if (Held())
        Mix_Pause(s.channel);
}

void Audio::Stop(SourceId id) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it == a.sources.end())
        return;
    it->second.state = State::Stopped;
    if (a.device && it->second.channel >= 0)
        Mix_HaltChannel(it->second.channel);
}

Audio::State Audio::StateOf(SourceId id) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it == a.sources.end())
        return State::Stopped;
    const Source& s = it->second;
    if (s.loop)
        return s.state;
    if (!a.device || s.channel < 0 || !Mix_Playing(s.channel))
        return State::Stopped;
    return Mix_Paused(s.channel) ? State::Paused : State::Playing;
}

bool Audio::IsPlaying(SourceId id) { return StateOf(id) == State::Playing; }

void Audio::SetVolume(SourceId id, float volume) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it == a.sources.end())
        return;
    it->second.volume = volume;
    ApplyVolume(it->second);
}

void Audio::SetGroup(SourceId id, Group group) {
    auto it = A().sources.find(id);
    if (it == A().sources.end())
        return;
    it->second.group = group;
    ApplyVolume(it->second);
}

void Audio::SetGroupVolume(Group group, float volume) {
    A().groupVolume[group == Group::Music ? 1 : 0] = std::clamp(std::isfinite(volume) ? volume : 1.0f, 0.0f, 1.0f);
    for (auto& [id, s] : A().sources)
        if (s.group == group)
            ApplyVolume(s);
}

float Audio::GroupVolume(Group group) { return A().groupVolume[group == Group::Music ? 1 : 0]; }

float Audio::MixedVolume(SourceId id) {
    auto it = A().sources.find(id);
    return it == A().sources.end() ? 0.0f : Mixed(it->second);
}

namespace {
void ApplyPause() {
    auto& a = A();
    bool held = Held();
    for (auto& [id, s] : a.sources) {
        bool channel = a.device && s.chunk && s.channel >= 0;
        if (!s.loop) {
            if (held && channel)
                Mix_HaltChannel(s.channel);
            continue;
        }
        if (held && s.state == Audio::State::Playing) {
            s.state = Audio::State::Paused;
            if (channel)
                Mix_Pause(s.channel);
        } else if (!held && s.state == Audio::State::Paused) {
            s.state = Audio::State::Playing;
            if (channel)
                Mix_Resume(s.channel);
        }
    }
}
}  // namespace

void Audio::PauseAll(bool paused) {
    A().paused = paused;
    ApplyPause();
}

void Audio::Suspend(bool suspended) {
    A().suspended = suspended;
    ApplyPause();
}

bool Audio::Paused() { return A().paused; }

const std::vector<std::string>& Audio::Played() { return A().played; }

void Audio::ClearPlayed() { A().played.clear(); }

}  // namespace tl
