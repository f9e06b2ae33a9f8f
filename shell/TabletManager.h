#pragma once
#include <string>

#include "platform/Controller.h"

namespace tl {

class CanvasScaler;

// On the canvas, beside its scaler: on a tablet (a screen of at least 7
// inches that is not elongated) the interface scales with the screen's
// height.
class TabletManager : public Controller {
    TL_CLASS(TabletManager)
public:
    float DeviceDiagonalSizeInInches();
    // The screen's longer side over its shorter one, whole (16:9 gives 1);
    // 0 for a screen without size.
    static int AspectRatio(int width, int height);
    // "1", "0.5": a match value as the log writes it.
    static std::string Decimal(float value);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    CanvasScaler* _scaler = nullptr;
};

}  // namespace tl
