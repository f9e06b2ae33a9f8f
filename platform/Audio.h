#pragma once
#include <string>
#include <vector>

namespace tl {

// Audio playback: one source per registered sound, each on its own mixer
// channel, and a global pause. Without an audio device (headless runs, a
// machine without sound) everything still works and records what played;
// there a one-shot ends at once and a loop plays until it is stopped.
//
// While paused (the player's setting, or the game in the background) only
// looping sources wait and resume where they stopped: one-shots playing at
// that moment end, and one-shots asked for meanwhile are recorded but not
// started, so nothing bursts out together when the sound comes back.
class Audio {
public:
    using SourceId = int;

    static void Open(bool withDevice);
    static void Close();
    static bool HasDevice();

    // A source for the sound resource `clip` ("sounds/correct").
    static SourceId CreateSource(const std::string& name, const std::string& clip, float volume, float pitch,
                                 bool loop);
    static void DestroySource(SourceId id);
    // Plays from the start, also when already playing.
    static void Play(SourceId id);
    static void Stop(SourceId id);
    static bool IsPlaying(SourceId id);
    // A looping source waits paused while the audio is paused; a one-shot
    // is never held back (it would burst out with the others on return).
    enum class State { Stopped, Playing, Paused };
    static State StateOf(SourceId id);
    static void SetVolume(SourceId id, float volume);
    // The two groups the player sets the volume of: the music, and the
    // effects (every other sound). A source plays at its own volume times
    // its group's; a group's volume (0 to 1) holds for what plays at once.
    enum class Group { Effects, Music };
    static void SetGroup(SourceId id, Group group);
    static void SetGroupVolume(Group group, float volume);
    static float GroupVolume(Group group);
    // What the mixer is given for a source (0 to 1).
    static float MixedVolume(SourceId id);
    static void PauseAll(bool paused);
    static bool Paused();
    // While the game is in the background nothing plays either, whatever the
    // player's sound setting; coming back restores what the setting says.
    static void Suspend(bool suspended);

    // Names played since the last call of ClearPlayed (for tests).
    static const std::vector<std::string>& Played();
    static void ClearPlayed();
};

}  // namespace tl
