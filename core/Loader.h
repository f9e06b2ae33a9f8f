#pragma once
#include "platform/Controller.h"

namespace tl {

// The splash of the first scene: shows the main scene 3 seconds after it starts.
class Loader : public Controller {
    TL_CLASS(Loader)
public:
    void ShowMainScene();

protected:
    void OnCreate() override;
    void OnStart() override;
};

}  // namespace tl
