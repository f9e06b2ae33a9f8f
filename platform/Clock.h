#pragma once
#include <cstdint>

namespace tl {

// The game clock: frame time, game time (time scale applies) and real time
// since start. In headless runs every frame is exactly 1/60 s.
class GameClock {
public:
    static double DeltaTime() { return _deltaTime * _timeScale; }
    static double UnscaledDeltaTime() { return _deltaTime; }
    static double Time() { return _time; }
    static double RealtimeSinceStartup() { return _realtime; }
    static double TimeScale() { return _timeScale; }
    static void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
    static int64_t FrameCount() { return _frameCount; }
    static int TargetFrameRate() { return _targetFrameRate; }
    static void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

    // Between the pause and the resume notifications no game time passes:
    // delayed calls, sequences and animations wait for the player to come
    // back. Real time and the wall clock go on. Losing focus alone does not
    // pause.
    static bool Paused() { return _paused; }
    static void SetPaused(bool paused) { _paused = paused; }

    // Called by the frame loop only.
    static void BeginFrame(double realDelta);
    static void Reset();

private:
    static inline double _deltaTime = 0;
    static inline double _time = 0;
    static inline double _realtime = 0;
    static inline double _timeScale = 1;
    static inline int64_t _frameCount = 0;
    static inline int _targetFrameRate = 60;
    static inline bool _paused = false;
};

// The wall clock: the local date and time. Virtual in headless runs, where it
// starts at a given moment and moves with the game's real time.
class WallClock {
public:
    // Seconds since 1970-01-01 UTC, with fractions.
    static double NowUnixSeconds();
    static void UseVirtual(double startUnixSeconds);
    static bool IsVirtual() { return _virtual; }
    // Time passed while the game was away (moves the virtual clock only).
    static void Advance(double seconds) { _virtualNow += seconds; }
    // Called by the frame loop with the real time of each frame.
    static void Tick(double realDelta) {
        if (_virtual)
            _virtualNow += realDelta;
    }

private:
    static inline bool _virtual = false;
    static inline double _virtualNow = 0;
};

}  // namespace tl
