#pragma once
#include "platform/Controller.h"

namespace tl {

// Starts the two analytics services when the first scene starts.
class InitManager : public Controller {
    TL_CLASS(InitManager)
protected:
    void OnStart() override;
};

}  // namespace tl
