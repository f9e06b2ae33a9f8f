#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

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
    bool loop = false;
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
};

AudioState& A() {
    static AudioState a;
    return a;
}

}  // namespace

void Audio::Open(bool withDevice) {
    auto& a = A();
    if (!withDevice || a.device)
        return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("No audio device: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Info(std::string("No audio device: ") + Mix_GetError());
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
    if (!a.device || !s.chunk)
        return;
    Mix_HaltChannel(s.channel);
    Mix_Volume(s.channel, int(s.volume * MIX_MAX_VOLUME));
    Mix_PlayChannel(s.channel, s.chunk, s.loop ? -1 : 0);
    if (a.paused || a.suspended)
        Mix_Pause(s.channel);
}

void Audio::Stop(SourceId id) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it != a.sources.end() && a.device && it->second.channel >= 0)
        Mix_HaltChannel(it->second.channel);
}

bool Audio::IsPlaying(SourceId id) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it == a.sources.end() || !a.device || it->second.channel < 0)
        return false;
    return Mix_Playing(it->second.channel) != 0;
}

void Audio::SetVolume(SourceId id, float volume) {
    auto& a = A();
    auto it = a.sources.find(id);
    if (it == a.sources.end())
        return;
    it->second.volume = volume;
    if (a.device && it->second.channel >= 0)
        Mix_Volume(it->second.channel, int(volume * MIX_MAX_VOLUME));
}

namespace {
void ApplyPause() {
    auto& a = A();
    if (!a.device)
        return;
    if (a.paused || a.suspended)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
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
