#pragma once
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace tl {

// A slider over 0..1 (a volume): its `fill` child's image fills to the value
// from the left and its `knob` child stands at the value along the track.
// A finger or the mouse drags it; with the keyboard focus the left and right
// keys (and a controller's d-pad) step it.
class Slider : public Component {
public:
    float value = 1;
    float step = 0.1f;
    bool interactable = true;
    std::string handler;  // "Class.Operation", called with the value ("0.7")
    std::function<void(float)> onValueChanged;
    std::string fillPath;  // child whose image shows the value
    std::string knobPath;  // child placed at the value

    // Clamps to 0..1; tells the handler only when the value changed.
    void SetValue(float v, bool notify = true);
    // One step up (+1) or down (-1), landing on the steps' grid.
    void Step(int steps);
    // The value a pointer at this canvas point gives (after a layout).
    float ValueAt(Vec2 canvasPoint) const;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Slider>(*this); }

protected:
    void OnStart() override { ApplyLook(); }

private:
    void ApplyLook();
};

}  // namespace tl
