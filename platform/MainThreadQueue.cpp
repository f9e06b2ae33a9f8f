#include "platform/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace tl {
namespace {

// Two buffers swapped under the lock: producers append to one while the main
// thread runs the other, so no action runs with the lock held and the
// buffers' memory is reused frame after frame.
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> waiting;
    std::vector<std::function<void()>> running;
    size_t dropped = 0;
    bool inRun = false;  // main thread only
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

bool MainThreadQueue::Post(std::function<void()> action) {
    if (!action)
        return false;
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    if (q.waiting.size() >= Capacity) {
        // Counted here and reported by the main thread, so a flood of posts
        // does not become a flood of log lines.
        ++q.dropped;
        return false;
    }
    q.waiting.push_back(std::move(action));
    return true;
}

size_t MainThreadQueue::RunAll() {
    auto& q = TheQueue();
    if (q.inRun) {
        Log::WarningOnce("MainThreadQueue: RunAll called from a queued action; ignored");
        return 0;
    }
    q.inRun = true;
    size_t dropped = 0;
    {
        std::lock_guard lock(q.mutex);
        q.running.swap(q.waiting);
        dropped = q.dropped;
        q.dropped = 0;
    }
    if (dropped > 0)
        Log::Error("MainThreadQueue: " + std::to_string(dropped) + " actions dropped, the queue was full");
    size_t ran = 0;
    for (auto& action : q.running) {
        // One failing action must not take the rest of the frame's with it.
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("MainThreadQueue: an action failed: ") + e.what());
        } catch (...) {
            Log::Error("MainThreadQueue: an action failed");
        }
        ++ran;
    }
    q.running.clear();
    q.inRun = false;
    // A burst must not pin its memory for the rest of the run.
    if (q.running.capacity() > 256)
        q.running.shrink_to_fit();
    return ran;
}

size_t MainThreadQueue::Pending() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.waiting.size();
}

void MainThreadQueue::Clear() {
    auto& q = TheQueue();
    std::vector<std::function<void()>> gone;
    {
        std::lock_guard lock(q.mutex);
        gone.swap(q.waiting);
        q.dropped = 0;
    }
}

}  // namespace tl
