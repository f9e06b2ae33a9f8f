#include "economy/CounterBars.h"

#include "core/Params.h"

namespace tl {

TL_CONTROLLER(LivesBarManager)
TL_CONTROLLER(MoneyBarManager)
TL_CONTROLLER(HintBarManager)

LivesBarManager::LivesBarManager() : CounterBar("livesCount", Params::lives) {}
MoneyBarManager::MoneyBarManager() : CounterBar("coinCount", Params::money) {}
HintBarManager::HintBarManager() : CounterBar("hintCount", Params::hints) {}

void CounterBar::OnCreate() {
    label = GetObject()->GetInChildren<Text>();
    if (!label)
        Bind(label, _labelField);
}

void CounterBar::OnFrame() {
    if (label)
        label->text = std::to_string(_value);
}

}  // namespace tl
