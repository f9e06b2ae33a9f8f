#include "economy/CounterBars.h"

#include "core/Params.h"
#include "economy/TimerCount.h"

namespace tl {

TL_CONTROLLER(LivesBarManager)
TL_CONTROLLER(MoneyBarManager)
TL_CONTROLLER(HintBarManager)

LivesBarManager::LivesBarManager() : CounterBar("livesCount", Params::lives) {}
MoneyBarManager::MoneyBarManager() : CounterBar("coinCount", Params::money) {}
HintBarManager::HintBarManager() : CounterBar("hintCount", Params::hints) {}

void CounterBar::OnCreate() {
    label = GetObject()->GetInChildren<Text>();
    BindIfGiven(label, _labelField);
}

void CounterBar::OnFrame() {
    if (label)
        label->text = std::to_string(_value);
}

void LivesBarManager::OnCreate() {
    CounterBar::OnCreate();
    TL_BIND(livesTimer);
}

void LivesBarManager::OnFrame() {
    CounterBar::OnFrame();
    // The time sits on a badge of its own under the count.
    Object* badge = livesTimer ? livesTimer->GetObject()->Parent() : nullptr;
    if (!badge)
        return;
    badge->SetActive(Params::isTimer);
    if (Params::isTimer)
        livesTimer->text = TimerCount::FormatTime(LivesCountdown::secToWait);
}

}  // namespace tl
