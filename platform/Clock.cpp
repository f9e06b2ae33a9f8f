#include "platform/Clock.h"

#include <chrono>

namespace tl {

void GameClock::BeginFrame(double realDelta) {
    _deltaTime = _paused ? 0.0 : realDelta;
    _time += _deltaTime * _timeScale;
    _realtime += realDelta;
    ++_frameCount;
    WallClock::Tick(realDelta);
}

void GameClock::Reset() {
    _deltaTime = 0;
    _time = 0;
    _realtime = 0;
    _timeScale = 1;
    _frameCount = 0;
    _paused = false;
}

double WallClock::NowUnixSeconds() {
    if (_virtual)
        return _virtualNow;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void WallClock::UseVirtual(double startUnixSeconds) {
    _virtual = true;
    _virtualNow = startUnixSeconds;
}

}  // namespace tl
