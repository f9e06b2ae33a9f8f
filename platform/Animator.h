#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace tl {

enum class Ease { Linear, In, Out, InOut, Back, Bounce };
enum class TweenProperty { Scale, OffsetX, OffsetY, Rotation, Alpha, TintR, TintG, TintB };

// One animated property: keys spread evenly over the clip.
struct Track {
    TweenProperty property;
    std::vector<float> keys;
    float Sample(float t01, Ease ease) const;
};

// A small tween clip.
struct Clip {
    std::string name;
    float duration = 0.3f;
    Ease ease = Ease::Out;
    bool loop = false;
    std::vector<Track> tracks;
    // Writes the clip's pose at time t (seconds) onto `pose`.
    void Apply(Pose& pose, float t) const;
    // The pose of its last keys, where a one-shot ends (for a loop too).
    void ApplyEnd(Pose& pose) const;
    // The pose of key `step` of every track (the keys taken in turn, each
    // held as it is), for a movement that steps instead of moving.
    void ApplyStep(Pose& pose, size_t step) const;
    size_t Steps() const;

private:
    void ApplyAt(Pose& pose, float t01) const;
};

// Plays clips by trigger name on its object's pose, in game time. With
// reduced motion (Motion.h) a "show" clip is a short fade into its last
// pose, and any other clip takes its last pose at once.
class Animator : public Component {
public:
    static constexpr float ReducedEntranceSeconds = 0.2f;
    std::map<std::string, Clip, std::less<>> clips;
    // Trigger the clip of that name; an unknown trigger does nothing.
    void SetTrigger(std::string_view trigger);
    std::string Playing() const { return _playing; }
    void Stop();
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnFrame() override;

private:
    std::string _playing;
    float _time = 0;
    float _fadeTo = -1;  // the faded entrance's last alpha while one plays
};

// A looping (or one-shot) animation that plays while enabled and can be
// reset to its first pose: rays turning, a button pulsing. With reduced
// motion a decorative one holds its last pose; a gameplay one moves on, or
// steps through `steps` if it has them.
class Animation : public Component {
public:
    Clip clip;
    bool enabled = true;
    void Enable() { enabled = true; }
    void Disable() { enabled = false; }
    void ResetToFirstPose();
    float Time() const { return _time; }
    // Part of the game itself (the roulette's needle), not decoration: it
    // never rests while the window is idle.
    bool gameplay = false;
    // With reduced motion a gameplay animation with steps shows their keys
    // in turn, each for `stepSeconds`, instead of moving between them.
    Clip steps;
    float stepSeconds = 0.5f;
    // Looping animations rest while the player has left the game alone for a
    // while in a window, so an untouched screen costs no drawing at all; they
    // go on from where they were at the next input.
    static inline bool restingWhileIdle = false;
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnFrame() override;

private:
    float _time = 0;
};

// Copies an effect template under a parent (taking the parent's coordinates)
// and removes the copy after `lifetime` seconds. With reduced motion there
// is no effect: nothing is copied and the result is null.
Object* SpawnEffect(const Object* effectTemplate, Object* parent, double lifetime);

}  // namespace tl
