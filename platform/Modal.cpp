#include "platform/Modal.h"

#include "platform/Ui.h"

namespace tl {

void Modal::Attach(Object* overlay, ScreenKeys keys) {
    if (!overlay)
        return;
    // The overlay itself is the shade: it lies under its own children, so a
    // tap that misses them stops here. A clear one when the layout gives none.
    auto* shade = overlay->Get<Image>();
    if (!shade) {
        shade = overlay->AddComponent<Image>();
        shade->color = Color{0, 0, 0, 0};
    }
    shade->raycastTarget = true;
    if (!keys.back && !keys.onKey) {
        Handle<Object> self = overlay->GetHandle();
        keys.onKey = [self](Key key) {
            if (Object* o = self.Get(); o && key == Key::Escape)
                o->Hide();
        };
    }
    keys.modal = true;
    Input::TakeKeys(overlay, std::move(keys));
}

}  // namespace tl
