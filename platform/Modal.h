#pragma once
#include "platform/Input.h"

namespace tl {

// A panel over the screens (offers, shop, settings, a pause): while it shows
// it takes the keys, and a shade takes the taps that miss its panel, so
// nothing beneath hears either.
//
//   Modal::Attach(shopScreen, {.back = closeButton, .ok = buyButton});
//
// The overlay object covers the screen (`rect stretch` in its layout) and is
// shown and hidden as usual. Esc presses its back button, Enter its main
// button, and the other keys go to `onKey`; with neither a back button nor
// `onKey`, Esc hides the overlay. The keys end with the overlay.
class Modal {
public:
    static void Attach(Object* overlay, ScreenKeys keys = {});
};

}  // namespace tl
