#pragma once
#include "platform/Controller.h"
#include "platform/Ui.h"

namespace tl {

// The top-bar counters: each shows its value and refreshes it every frame.
class LivesBarManager : public Controller {
    TL_CLASS(LivesBarManager)
public:
    Text* livesCount = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override { OnFrame(); }
    void OnFrame() override;
};

class MoneyBarManager : public Controller {
    TL_CLASS(MoneyBarManager)
public:
    Text* coinCount = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override { OnFrame(); }
    void OnFrame() override;
};

class HintBarManager : public Controller {
    TL_CLASS(HintBarManager)
public:
    Text* hintCount = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override { OnFrame(); }
    void OnFrame() override;
};

}  // namespace tl
