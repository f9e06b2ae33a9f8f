#pragma once
#include "platform/Controller.h"

namespace tl {

// Fits its panel into the part of the screen free of notches and rounded
// corners, once, when the panel is created.
class SafeArea : public Controller {
    TL_CLASS(SafeArea)
public:
    RectTransform* _panel = nullptr;
    Rect _safeAreaRect;  // screen pixels, origin bottom left
    // The anchors of the last fit as fractions of the screen, origin bottom
    // left (the panel's own anchors count from the top).
    Vec2 minAnchor{0, 0};
    Vec2 maxAnchor{1, 1};

    void ApplySafeArea(Rect r);

protected:
    void OnCreate() override;
};

}  // namespace tl
