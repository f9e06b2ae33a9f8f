#pragma once
#include "platform/Controller.h"

namespace tl {

// Switches between the screens of the main scene. For now the main menu and
// the lives countdown; the modes come with their screens.
class MenuManager : public Controller {
    TL_CLASS(MenuManager)
public:
    Object* mainScreen = nullptr;
    Object* timerScreen = nullptr;
    void ShowTimer();

protected:
    void OnCreate() override;
};

}  // namespace tl
