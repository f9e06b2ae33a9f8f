#pragma once
// Game time by hand in tests: frames of 1/60 s, each running the main-thread
// queue and then what the scheduler has due, as the frame loop does.
#include "platform/Clock.h"
#include "platform/MainThreadQueue.h"
#include "platform/Scheduler.h"

namespace tl::testing_time {

inline void RunFrames(double seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) {
        GameClock::BeginFrame(1.0 / 60);
        MainThreadQueue::RunAll();
        Scheduler::RunDue();
    }
}

}  // namespace tl::testing_time
