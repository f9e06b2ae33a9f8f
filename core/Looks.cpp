#include "core/Looks.h"

#include "platform/Object.h"
#include "platform/Ui.h"

namespace tl {

namespace {

constexpr Color Greyed{0.55f, 0.57f, 0.62f, 1};
constexpr Color Short{1.0f, 0.36f, 0.36f, 1};  // the price the coins do not reach

void Tint(Object* o, const Object* keep, Color tint) {
    if (o == keep)
        return;
    o->pose.tint = tint;
    for (auto& child : o->Children())
        Tint(child.get(), keep, tint);
}

}  // namespace

void ShowAffordable(Object* control, bool affordable, Text* price) {
    if (!control)
        return;
    if (auto* b = control->Get<Button>())
        b->greyed = !affordable;
    Object* priceObj = price ? price->GetObject() : nullptr;
    Tint(control, priceObj, affordable ? Color::White() : Greyed);
    if (priceObj)
        Tint(priceObj, nullptr, affordable ? Color::White() : Short);
}

}  // namespace tl
