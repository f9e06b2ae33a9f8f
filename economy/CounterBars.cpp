#include "economy/CounterBars.h"

#include "core/Params.h"

namespace tl {

TL_CONTROLLER(LivesBarManager)
TL_CONTROLLER(MoneyBarManager)
TL_CONTROLLER(HintBarManager)

// A counter sits on its own label unless the layout binds another one.
static Text* LabelOf(Controller* c, Text* bound) {
    if (bound && bound->GetObject() && bound->GetObject()->GetScene())
        return bound;
    if (auto* own = c->GetObject()->GetInChildren<Text>())
        return own;
    return bound;
}

void LivesBarManager::OnCreate() {
    if (!GetObject()->GetInChildren<Text>())
        Bind(livesCount, "livesCount");
    livesCount = LabelOf(this, livesCount);
}
void LivesBarManager::OnFrame() {
    if (livesCount)
        livesCount->text = std::to_string(Params::lives);
}

void MoneyBarManager::OnCreate() {
    if (!GetObject()->GetInChildren<Text>())
        Bind(coinCount, "coinCount");
    coinCount = LabelOf(this, coinCount);
}
void MoneyBarManager::OnFrame() {
    if (coinCount)
        coinCount->text = std::to_string(Params::money);
}

void HintBarManager::OnCreate() {
    if (!GetObject()->GetInChildren<Text>())
        Bind(hintCount, "hintCount");
    hintCount = LabelOf(this, hintCount);
}
void HintBarManager::OnFrame() {
    if (hintCount)
        hintCount->text = std::to_string(Params::hints);
}

}  // namespace tl
