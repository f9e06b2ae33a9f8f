#pragma once
#include <cstddef>
#include <functional>

namespace tl {

// Actions handed to the main thread by other threads (the ad service's
// events, finished background work). Any thread may post; the frame loop runs
// what was posted, in order, at the start of the next frame. What an action
// posts while the queue runs waits for the frame after.
class MainThreadQueue {
public:
    // The most actions that may wait at once. A post beyond it is dropped and
    // logged: a main thread that stopped running frames must not let a
    // chatty producer grow memory without end.
    static constexpr size_t Capacity = 4096;

    // Any thread. False when the action was dropped (queue full).
    static bool Post(std::function<void()> action);
    // Main thread, once per frame: runs the actions posted before the call
    // and returns how many ran.
    static size_t RunAll();
    static size_t Pending();
    // Drops every waiting action (a restart of the game's state).
    static void Clear();
};

}  // namespace tl
