#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/Sequence.h"

namespace tl {

// Cancels a delayed call; empty once it ran or its owner is gone.
class InvokeHandle {
public:
    InvokeHandle() = default;
    explicit InvokeHandle(std::shared_ptr<bool> cancelled) : _cancelled(std::move(cancelled)) {}
    void Cancel() {
        if (_cancelled)
            *_cancelled = true;
    }

private:
    std::shared_ptr<bool> _cancelled;
};

// Delayed calls and sequences, each owned by a life token (a screen object's
// or a component's): when the owner ends, they end without running.
class Scheduler {
public:
    static InvokeHandle Invoke(std::weak_ptr<void> owner, std::function<void()> call, double delay,
                               bool realtime = false);
    static SequenceHandle Start(std::weak_ptr<void> owner, Sequence sequence);

    // Stops game time for one owner's calls and sequences while a panel
    // covers its screen: they wait where they are, and run on from there
    // when it is released, as if the time between had not passed. Real-time
    // waits go on.
    static void Hold(const std::weak_ptr<void>& owner, bool held);
    static bool Held(const std::weak_ptr<void>& owner);

    // Called once per frame by the frame loop: runs the calls and resumes the
    // sequences that are due; what they schedule runs on a later frame.
    static void RunDue();
    static void Clear();
    static size_t PendingCount();
};

}  // namespace tl
