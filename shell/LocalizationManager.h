#pragma once
#include "platform/Controller.h"

namespace tl {

// Sets up the localization service when the main scene is created: reads the
// sheet and selects the saved language, else the device's.
class LocalizationManager : public Controller {
    TL_CLASS(LocalizationManager)
public:
    static void SetUp();

protected:
    void OnCreate() override { SetUp(); }
};

}  // namespace tl
