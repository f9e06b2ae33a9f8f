#include "modes/tournament/ScoreBars.h"

#include <algorithm>

namespace tl::ScoreBars {
namespace {

// One step of a fill: a hundredth more, counted in `i`; false once the bar
// has reached the target.
bool Grow(Image* bar, float target, float& i) {
    if (!(target > i))
        return false;
    bar->fillAmount = std::min(1.0f, bar->fillAmount + 0.01f);
    i += 0.01f;
    return true;
}

}  // namespace

Sequence Fill(Image* bar, float target) {
    float i = bar->fillAmount;
    while (Grow(bar, target, i))
        co_await Wait(0.01);
}

Sequence FillBoth(Image* light, Image* main, float target) {
    float i = light->fillAmount;
    while (Grow(light, target, i))
        co_await Wait(0.01);
    co_await Wait(0.5);
    i = main->fillAmount;
    while (Grow(main, target, i))
        co_await Wait(0.01);
}

}  // namespace tl::ScoreBars
