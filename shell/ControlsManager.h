#pragma once
#include "platform/Controller.h"

namespace tl {

// The player's controls (platform/Controls) as stored: the keys chosen, the
// controller's A and B swapped and the stick's sensitivity, taken from the
// store as the main scene is made, so they hold from its first frame, and
// stored again as they change.
class ControlsManager : public Controller {
    TL_CLASS(ControlsManager)
public:
    // Takes the stored controls; a stored key table with lines it had to
    // drop is stored again without them.
    static void LoadStored();
    static void StoreKeys();
    static void StorePad();

protected:
    void OnCreate() override;
};

}  // namespace tl
