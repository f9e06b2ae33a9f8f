#pragma once
#include "platform/Controller.h"

namespace tl {

// The classic mode's screen. For now only the hint button's face; the
// questions, answers and hints come with the classic game.
class ModeClassicManager : public Controller {
    TL_CLASS(ModeClassicManager)
public:
    Object* lampObj = nullptr;
    Object* coinsObj = nullptr;
    void CheckHints();

protected:
    void OnCreate() override;
};

}  // namespace tl
