#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Controller.h"
#include "platform/Slider.h"
#include "platform/Ui.h"

namespace tl {

// The player's controls (platform/Controls) as stored: the keys chosen, the
// controller's A and B swapped and the stick's sensitivity, taken from the
// store as the main scene is made, so they hold from its first frame, and
// stored again as they change.
//
// The Controls panel, from the accessibility panel: a row for each key
// action showing its keys in words; pressing a row waits for the next key
// ("Press a key"), which becomes the action's (Esc, Tab or an arrow leave
// the action as it was). Beneath: the controller's A and B swapped, the
// stick's sensitivity, and the reset to the defaults. Esc closes it (or,
// while a row waits, ends the wait), as a controller's B does.
class ControlsManager : public Controller {
    TL_CLASS(ControlsManager)
public:
    Object* openButton = nullptr;  // the accessibility panel's row
    Object* controlsScreen = nullptr;
    Object* controlsClose = nullptr;
    // A row per action, each passing the action's stored name.
    std::vector<Button*> keyRows;
    Toggle* swapToggle = nullptr;
    Slider* stickSlider = nullptr;
    Object* resetButton = nullptr;

    // Takes the stored controls; a stored key table with lines it had to
    // drop is stored again without them.
    static void LoadStored();
    static void StoreKeys();
    static void StorePad();

    void ShowControls();
    void CloseControls();
    // Waits for the key the named action is to have.
    void ChooseKey(std::string_view action);
    void SwapAB();
    void StickSensitivity(float sensitivity);
    void ResetControls();
    ~ControlsManager() override;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void KeyTaken(int keycode);
    void EndWait();
    void ShowRows();
    Text* KeysText(size_t row) const;
    std::string KeysLine(size_t row) const;
    int waitingRow = -1;
};

}  // namespace tl
