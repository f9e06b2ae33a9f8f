#include "platform/Slider.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/Object.h"
#include "platform/Ui.h"

namespace tl {

void Slider::SetValue(float v, bool notify) {
    v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    bool changed = v != value;
    value = v;
    ApplyLook();
    if (!notify || !changed)
        return;
    if (onValueChanged) {
        onValueChanged(value);
        return;
    }
    if (!handler.empty()) {
        char buf[32];
        auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        CallHandler(handler, std::string_view(buf, size_t(end - buf)), true);
    }
}

void Slider::Step(int steps) {
    // On the grid, so ten steps down from 1 reach 0 exactly and a dragged
    // 0.73 steps to 0.8 or 0.7.
    float at = value / step;
    float grid = steps > 0 ? std::floor(at + 1e-3f) + float(steps) : std::ceil(at - 1e-3f) + float(steps);
    SetValue(std::round(grid * step * 1000.0f) / 1000.0f);
}

float Slider::ValueAt(Vec2 p) const {
    Object* o = GetObject();
    if (!o || !(o->worldRect.w > 0))
        return value;
    Vec2 local = o->worldTransform.Inverse().Apply(p);
    return std::clamp((local.x - o->worldRect.x) / o->worldRect.w, 0.0f, 1.0f);
}

void Slider::ApplyLook() {
    Object* o = GetObject();
    if (!o)
        return;
    if (!fillPath.empty())
        if (Object* f = o->Find(fillPath))
            if (auto* img = f->Get<Image>()) {
                img->fillMethod = FillMethod::Horizontal;
                img->fillForward = true;
                img->fillAmount = value;
            }
    if (!knobPath.empty())
        if (Object* k = o->Find(knobPath)) {
            k->rect.anchorMin.x = value;
            k->rect.anchorMax.x = value;
        }
}

}  // namespace tl
