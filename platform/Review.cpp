#include "platform/Review.h"

#include <string>

#include "platform/DateTime.h"
#include "platform/MainThreadQueue.h"
#include "platform/Prefs.h"

namespace tl {
namespace {

Review::Factory& CurrentFactory() {
    static Review::Factory factory;
    return factory;
}

std::function<int()>& Progress() {
    static std::function<int()> progress;
    return progress;
}

// Completes a task on the next frame, as a real service answers later.
void CompleteLater(const std::shared_ptr<ReviewTask>& task, ReviewError error = ReviewError::None) {
    std::weak_ptr<ReviewTask> weak = task;
    if (!MainThreadQueue::Post([weak, error] {
            if (auto t = weak.lock())
                t->Complete(error);
        }))
        task->Complete(error);
}

}  // namespace

// ---- Desktop ----

DesktopReview::DesktopReview(std::shared_ptr<IReviewDialog> dialog) : _dialog(std::move(dialog)) {}

void DesktopReview::NotePlay() {
    if (!DateTime::FromBinaryText(Prefs::GetString(FirstPlayKey)))
        Prefs::SetString(FirstPlayKey, DateTime::Now().ToBinaryText());
}

void DesktopReview::SetProgress(std::function<int()> leagueReached) { Progress() = std::move(leagueReached); }

bool DesktopReview::MayShow() {
    DateTime now = DateTime::Now();
    // The first day of play is not over before its local midnight; with no
    // first day on record this one is the first.
    auto first = DateTime::FromBinaryText(Prefs::GetString(FirstPlayKey));
    if (!first || now.SecondsSince(first->NextLocalMidnight()) < 0)
        return false;
    if ((Progress() ? Progress()() : 1) < MinLeague)
        return false;
    auto last = DateTime::FromBinaryText(Prefs::GetString(LastShownKey));
    if (!last)
        return true;
    double days = now.SecondsSince(*last) / 86400.0;
    // A moment in the future means the clock was moved back; do not let that
    // lock the panel away for good.
    return days < 0 || days >= MinDaysBetween;
}

std::shared_ptr<const ReviewTask> DesktopReview::RequestReviewFlow() {
    static int64_t nextTicket = 1;
    auto task = std::make_shared<ReviewTask>();
    task->ticket.id = nextTicket++;
    CompleteLater(task);
    return task;
}

std::shared_ptr<const ReviewTask> DesktopReview::LaunchReviewFlow(const ReviewTicket&) {
    auto task = std::make_shared<ReviewTask>();
    if (!_dialog || !MayShow()) {
        CompleteLater(task);
        return task;
    }
    Prefs::SetString(LastShownKey, DateTime::Now().ToBinaryText());
    std::weak_ptr<ReviewTask> weak = task;
    _dialog->Show([weak] {
        if (auto t = weak.lock())
            t->Complete();
    });
    return task;
}

// ---- Test double ----

void RecordingReview::Journal::CompleteAll() {
    auto tasks = std::move(pending);
    pending.clear();
    for (auto& t : tasks)
        t->Complete(failRequests ? ReviewError::Unavailable : ReviewError::None);
}

std::shared_ptr<const ReviewTask> RecordingReview::RequestReviewFlow() {
    ++_journal->requests;
    auto task = std::make_shared<ReviewTask>();
    task->ticket.id = _journal->requests;
    if (_journal->completeAtOnce)
        task->Complete(_journal->failRequests ? ReviewError::Unavailable : ReviewError::None);
    else
        _journal->pending.push_back(task);
    return task;
}

std::shared_ptr<const ReviewTask> RecordingReview::LaunchReviewFlow(const ReviewTicket&) {
    ++_journal->launches;
    auto task = std::make_shared<ReviewTask>();
    if (_journal->completeAtOnce)
        task->Complete();
    else
        _journal->pending.push_back(task);
    return task;
}

// ---- Clients ----

void Review::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

std::unique_ptr<IReview> Review::CreateClient(std::shared_ptr<IReviewDialog> dialog) {
    if (auto& f = CurrentFactory())
        return f();
    return std::make_unique<DesktopReview>(std::move(dialog));
}

}  // namespace tl
