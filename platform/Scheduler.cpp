#include "platform/Scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace tl {
namespace {

// Lets frame-stepped times that add up to a delay count as reaching it.
constexpr double Epsilon = 1e-7;

struct DelayedCall {
    std::weak_ptr<void> owner;
    std::function<void()> call;
    double due;
    bool realtime;
    int64_t scheduledFrame;
    std::shared_ptr<bool> cancelled;
};

struct RunningSequence {
    std::weak_ptr<void> owner;
    Sequence::Handle handle;
    std::shared_ptr<bool> stop;
};

std::vector<DelayedCall>& Calls() {
    static std::vector<DelayedCall> calls;
    return calls;
}
std::vector<RunningSequence>& Sequences() {
    static std::vector<RunningSequence> sequences;
    return sequences;
}

std::vector<std::weak_ptr<void>>& HeldOwners() {
    static std::vector<std::weak_ptr<void>> held;
    return held;
}

bool SameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

bool IsDue(const Sequence::promise_type& p) {
    if (GameClock::FrameCount() < p.wakeFrame)
        return false;
    double now = p.realtime ? GameClock::RealtimeSinceStartup() : GameClock::Time();
    return now + Epsilon >= p.wakeTime;
}

}  // namespace

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("Sequence failed");
    }
}

void Wait::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.realtime = false;
    p.wakeTime = GameClock::Time() + seconds;
    p.wakeFrame = GameClock::FrameCount() + 1;
}

void WaitRealtime::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.realtime = true;
    p.wakeTime = GameClock::RealtimeSinceStartup() + seconds;
    p.wakeFrame = GameClock::FrameCount() + 1;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.realtime = false;
    p.wakeTime = 0;
    p.wakeFrame = GameClock::FrameCount() + (frames < 1 ? 1 : frames);
}

InvokeHandle Scheduler::Invoke(std::weak_ptr<void> owner, std::function<void()> call, double delay, bool realtime) {
    auto cancelled = std::make_shared<bool>(false);
    double now = realtime ? GameClock::RealtimeSinceStartup() : GameClock::Time();
    Calls().push_back({std::move(owner), std::move(call), now + delay, realtime, GameClock::FrameCount(), cancelled});
    return InvokeHandle(cancelled);
}

SequenceHandle Scheduler::Start(std::weak_ptr<void> owner, Sequence sequence) {
    auto stop = std::make_shared<bool>(false);
    Sequence::Handle h = sequence.Release();
    if (!h)
        return SequenceHandle();
    // Runs at once up to its first wait.
    h.resume();
    if (h.done()) {
        h.destroy();
        *stop = true;
        return SequenceHandle(stop);
    }
    Sequences().push_back({std::move(owner), h, stop});
    return SequenceHandle(stop);
}

void Scheduler::Hold(const std::weak_ptr<void>& owner, bool held) {
    auto& owners = HeldOwners();
    std::erase_if(owners, [&](const std::weak_ptr<void>& o) { return o.expired() || SameOwner(o, owner); });
    if (held && !owner.expired())
        owners.push_back(owner);
}

bool Scheduler::Held(const std::weak_ptr<void>& owner) {
    for (const auto& o : HeldOwners())
        if (SameOwner(o, owner))
            return true;
    return false;
}

void Scheduler::RunDue() {
    // A held owner's game-time waits move on with the clock: this frame's
    // time does not count for them.
    const double step = GameClock::DeltaTime();
    const bool anyHeld = !HeldOwners().empty();

    // Calls: take the due ones out first, so calls scheduled while they run
    // wait for a later frame.
    auto& calls = Calls();
    std::vector<DelayedCall> due;
    for (auto it = calls.begin(); it != calls.end();) {
        bool dead = it->owner.expired() || *it->cancelled;
        if (anyHeld && !dead && !it->realtime && Held(it->owner))
            it->due += step;
        double now = it->realtime ? GameClock::RealtimeSinceStartup() : GameClock::Time();
        bool ready = it->scheduledFrame < GameClock::FrameCount() && now + Epsilon >= it->due;
        if (dead) {
            it = calls.erase(it);
        } else if (ready) {
            due.push_back(std::move(*it));
            it = calls.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) { return a.due < b.due; });
    for (auto& c : due) {
        if (c.owner.expired() || *c.cancelled)
            continue;
        c.call();
    }

    // Sequences: the same, over a snapshot.
    auto& seqs = Sequences();
    std::vector<RunningSequence> snapshot;
    snapshot.swap(seqs);
    std::vector<RunningSequence> keep;
    for (auto& s : snapshot) {
        if (s.owner.expired() || *s.stop) {
            s.handle.destroy();
            *s.stop = true;
            continue;
        }
        if (anyHeld && Held(s.owner)) {
            // Not resumed while held, not even for a frame wait.
            auto& p = s.handle.promise();
            if (!p.realtime)
                p.wakeTime += step;
            p.wakeFrame = std::max(p.wakeFrame, GameClock::FrameCount() + 1);
        } else if (IsDue(s.handle.promise())) {
            s.handle.resume();
            if (s.handle.done() || *s.stop || s.owner.expired()) {
                s.handle.destroy();
                *s.stop = true;
                continue;
            }
        }
        keep.push_back(std::move(s));
    }
    // Sequences started while these ran were added to the (now empty) list.
    for (auto& s : seqs)
        keep.push_back(std::move(s));
    seqs.swap(keep);
}

void Scheduler::Clear() {
    HeldOwners().clear();
    Calls().clear();
    for (auto& s : Sequences())
        s.handle.destroy();
    Sequences().clear();
}

size_t Scheduler::PendingCount() { return Calls().size() + Sequences().size(); }

}  // namespace tl
