#pragma once
#include "platform/Controller.h"

namespace tl {

// The league ladder. For now it loads the stored league and balls; the
// result screen's progress comes with the classic game.
class LeaguesManager : public Controller {
    TL_CLASS(LeaguesManager)
public:
    void CheckLeague();

protected:
    void OnCreate() override;
};

}  // namespace tl
