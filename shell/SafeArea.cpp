#include "shell/SafeArea.h"

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace tl {

TL_CONTROLLER(SafeArea)

namespace {
// A rectangle only means a place on the screen under a canvas.
bool OnACanvas(const Object* o) {
    for (const Object* p = o; p; p = p->Parent())
        if (p->Get<Canvas>())
            return true;
    return false;
}
}  // namespace

void SafeArea::OnCreate() {
    Object* o = GetObject();
    if (!OnACanvas(o)) {
        Log::Error("SafeArea: " + o->Path() + " has no rectangle on a canvas to fit");
        o->Destroy();
        return;
    }
    _panel = &o->rect;
    _safeAreaRect = Device::SafeArea();
    ApplySafeArea(_safeAreaRect);
}

void SafeArea::ApplySafeArea(Rect r) {
    float W = float(Device::ScreenWidth()), H = float(Device::ScreenHeight());
    if (!(W > 0 && H > 0)) {
        Log::Warning("SafeArea: the screen has no size yet; " + GetObject()->Path() + " keeps its place");
        return;
    }
    minAnchor = {r.x / W, r.y / H};
    maxAnchor = {(r.x + r.w) / W, (r.y + r.h) / H};
    if (!_panel)
        return;
    // The screen counts from the bottom, the layout from the top.
    _panel->anchorMin = {minAnchor.x, 1 - maxAnchor.y};
    _panel->anchorMax = {maxAnchor.x, 1 - minAnchor.y};
}

}  // namespace tl
