#include "menu/MenuManager.h"

#include "platform/Clock.h"

namespace tl {

TL_CONTROLLER(MenuManager)

void MenuManager::OnCreate() {
    GameClock::SetTargetFrameRate(600);
    Bind(mainScreen, "mainScreen");
    Bind(timerScreen, "timerScreen");
    TL_HANDLER(ShowTimer);
}

void MenuManager::ShowTimer() {
    if (mainScreen)
        mainScreen->Hide();
    if (timerScreen)
        timerScreen->Show();
}

}  // namespace tl
