#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Motion.h"

namespace tl {
namespace {

float Eased(float t, Ease ease) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::In: return t * t;
        case Ease::Out: return 1 - (1 - t) * (1 - t);
        case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::Back: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        }
        case Ease::Bounce: {
            const float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1)
                return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
    }
    return t;
}

void Set(Pose& pose, TweenProperty property, float v) {
    switch (property) {
        case TweenProperty::Scale: pose.scale = {v, v}; break;
        case TweenProperty::OffsetX: pose.offset.x = v; break;
        case TweenProperty::OffsetY: pose.offset.y = v; break;
        case TweenProperty::Rotation: pose.rotation = v; break;
        case TweenProperty::Alpha: pose.alpha = v; break;
        case TweenProperty::TintR: pose.tint.r = v; break;
        case TweenProperty::TintG: pose.tint.g = v; break;
        case TweenProperty::TintB: pose.tint.b = v; break;
    }
}

}  // namespace

float Track::Sample(float t01, Ease ease) const {
    if (keys.empty())
        return 0;
    if (keys.size() == 1)
        return keys[0];
    float segments = float(keys.size() - 1);
    float pos = std::clamp(t01, 0.0f, 1.0f) * segments;
    size_t i = std::min(size_t(pos), keys.size() - 2);
    float local = Eased(pos - float(i), ease);
    return keys[i] + (keys[i + 1] - keys[i]) * local;
}

void Clip::Apply(Pose& pose, float t) const {
    float t01 = duration > 0 ? t / duration : 1;
    if (loop && duration > 0)
        t01 = std::fmod(t, duration) / duration;
    ApplyAt(pose, t01);
}

void Clip::ApplyEnd(Pose& pose) const { ApplyAt(pose, 1); }

size_t Clip::Steps() const {
    size_t n = 0;
    for (auto& track : tracks)
        n = std::max(n, track.keys.size());
    return n;
}

void Clip::ApplyStep(Pose& pose, size_t step) const {
    for (auto& track : tracks)
        if (!track.keys.empty())
            Set(pose, track.property, track.keys[std::min(step, track.keys.size() - 1)]);
}

void Clip::ApplyAt(Pose& pose, float t01) const {
    for (auto& track : tracks)
        Set(pose, track.property, track.Sample(t01, ease));
}

void Animator::SetTrigger(std::string_view trigger) {
    auto it = clips.find(trigger);
    if (it == clips.end())
        return;
    _playing = it->first;
    _time = 0;
    _fadeTo = -1;
    Object* o = GetObject();
    if (!o)
        return;
    if (!Motion::Reduced()) {
        it->second.Apply(o->pose, 0);
        return;
    }
    // Nothing moves, shakes or flashes: the clip's last pose at once, an
    // entrance fading into it.
    it->second.ApplyEnd(o->pose);
    if (trigger == "show") {
        _fadeTo = o->pose.alpha;
        o->pose.alpha = 0;
    } else {
        _playing.clear();
    }
}

void Animator::Stop() { _playing.clear(); }

std::unique_ptr<Component> Animator::Clone() const {
    auto a = std::make_unique<Animator>();
    a->clips = clips;
    return a;
}

void Animator::OnFrame() {
    if (_playing.empty())
        return;
    auto it = clips.find(_playing);
    Object* o = GetObject();
    if (it == clips.end() || !o) {
        _playing.clear();
        return;
    }
    _time += float(GameClock::DeltaTime());
    if (_fadeTo >= 0) {
        const float done = std::min(1.0f, _time / ReducedEntranceSeconds);
        o->pose.alpha = _fadeTo * done;
        if (done >= 1) {
            _fadeTo = -1;
            _playing.clear();
        }
        return;
    }
    const Clip& clip = it->second;
    if (!clip.loop && _time >= clip.duration) {
        clip.Apply(o->pose, clip.duration);
        _playing.clear();
        return;
    }
    clip.Apply(o->pose, _time);
}

void Animation::ResetToFirstPose() {
    _time = 0;
    if (Object* o = GetObject())
        clip.Apply(o->pose, 0);
}

std::unique_ptr<Component> Animation::Clone() const {
    auto a = std::make_unique<Animation>();
    a->clip = clip;
    a->enabled = enabled;
    a->gameplay = gameplay;
    a->steps = steps;
    a->stepSeconds = stepSeconds;
    return a;
}

void Animation::OnFrame() {
    Object* o = GetObject();
    if (!enabled || !o)
        return;
    if (restingWhileIdle && clip.loop && !gameplay)
        return;
    if (Motion::Reduced() && !gameplay) {
        clip.ApplyEnd(o->pose);
        return;
    }
    _time += float(GameClock::DeltaTime());
    if (Motion::Reduced() && steps.Steps() > 0 && stepSeconds > 0) {
        steps.ApplyStep(o->pose, size_t(_time / stepSeconds) % steps.Steps());
        return;
    }
    if (!clip.loop && _time > clip.duration)
        _time = clip.duration;
    clip.Apply(o->pose, _time);
}

Object* SpawnEffect(const Object* effectTemplate, Object* parent, double lifetime) {
    if (!effectTemplate || !parent || Motion::Reduced())
        return nullptr;
    auto copy = effectTemplate->Clone();
    copy->SetActive(true);
    copy->pose.rotation = 0;
    Object* raw = parent->AddChild(std::move(copy));
    raw->Destroy(lifetime);
    return raw;
}

}  // namespace tl
