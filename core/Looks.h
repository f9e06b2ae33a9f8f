#pragma once

namespace tl {

class Object;
class Text;

// How a control the player cannot afford looks: greyed, with its price in
// red, so the player sees why a press does nothing. The press still reaches
// its handler, which does nothing at all, as every paid action's rule says;
// the keyboard focus passes it by, as it passes a greyed button.
// Polled every frame by the screen that shows the control, like its counters.
void ShowAffordable(Object* control, bool affordable, Text* price = nullptr);

}  // namespace tl
