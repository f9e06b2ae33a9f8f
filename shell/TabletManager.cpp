#include "shell/TabletManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Ui.h"

namespace tl {

TL_CONTROLLER(TabletManager)

void TabletManager::OnCreate() {
    _scaler = GetObject()->Get<CanvasScaler>();
    if (_scaler)
        Field("matchWidthOrHeight", _scaler->matchWidthOrHeight);
}

// A screen reporting 0 dpi has an infinite diagonal, so it counts as a tablet
// when it is not elongated: harmless, and what the rule says.
float TabletManager::DeviceDiagonalSizeInInches() {
    float dpi = Device::Dpi();
    float w = float(Device::ScreenWidth()) / dpi, h = float(Device::ScreenHeight()) / dpi;
    return std::sqrt(w * w + h * h);
}

int TabletManager::AspectRatio(int width, int height) {
    int shorter = std::min(width, height);
    if (shorter <= 0)
        return 0;
    return std::max(width, height) / shorter;
}

std::string TabletManager::Decimal(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

void TabletManager::OnStart() {
    if (!_scaler) {
        Log::Warning("TabletManager: " + GetObject()->Path() + " has no canvas scaler");
        return;
    }
    int width = Device::ScreenWidth(), height = Device::ScreenHeight();
    int ratio = AspectRatio(width, height);
    // A window without size (0 x 0 at 0 dpi would make a diagonal of NaN) is no tablet.
    if (ratio > 0 && ratio < 2 && DeviceDiagonalSizeInInches() >= 7.0f)
        _scaler->matchWidthOrHeight = 1;
    Log::Info("Canvas Scaler = " + Decimal(_scaler->matchWidthOrHeight));
}

}  // namespace tl
