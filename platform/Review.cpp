#include "platform/Review.h"

#include <string>

#include "platform/Animator.h"
#include "platform/DateTime.h"
#include "platform/Modal.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Object.h"
#include "platform/Prefs.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"
#include "platform/Ui.h"

namespace tl {
namespace {

Review::Factory& CurrentFactory() {
    static Review::Factory factory;
    return factory;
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

DesktopReview::DesktopReview(std::shared_ptr<IReviewDialog> dialog) : _dialog(std::move(dialog)) {
    if (!_dialog)
        _dialog = std::make_shared<SceneReviewDialog>();
}

bool DesktopReview::MayShow() {
    auto last = DateTime::FromBinaryText(Prefs::GetString(LastShownKey));
    if (!last)
        return true;
    double days = DateTime::Now().SecondsSince(*last) / 86400.0;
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
    if (!MayShow()) {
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

// ---- The rating panel ----

void SceneReviewDialog::Show(std::function<void()> onClosed) {
    Scene* scene = SceneManager::Active();
    if (scene && _delay > 0) {
        // Ends with the scene: a reload before the panel shows drops it.
        Scheduler::Invoke(scene->Root()->Life(), [onClosed] { Build(onClosed); }, _delay);
        return;
    }
    Build(std::move(onClosed));
}

void SceneReviewDialog::Build(std::function<void()> onClosed) {
    Scene* scene = SceneManager::Active();
    auto text = Resources::LoadText("scenes/main/review");
    if (!scene || !text) {
        if (onClosed)
            onClosed();
        return;
    }
    Object* root = scene->Root();
    Layout::Parse(*text, "main/review.layout", root, scene);
    Object* dialog = root->Children().empty() ? nullptr : root->Children().back().get();
    if (!dialog || dialog->name != "ReviewDialog") {
        Log::Warning("Review: the rating panel did not load");
        if (onClosed)
            onClosed();
        return;
    }
    if (auto* animator = dialog->Get<Animator>())
        animator->SetTrigger("show");

    // Closed once, by whichever way comes first.
    auto closed = std::make_shared<std::function<void()>>(std::move(onClosed));
    Handle<Object> handle = dialog->GetHandle();
    auto close = [handle, closed] {
        if (Object* d = handle.Get(); d && !d->IsDestroyed())
            d->Destroy();
        if (*closed) {
            auto f = std::move(*closed);
            *closed = nullptr;
            f();
        }
    };
    constexpr int StarCount = 5;
    for (int n = 1; n <= StarCount; ++n) {
        Object* star = dialog->Find("Panel/Stars/Star_" + std::to_string(n));
        auto* button = star ? star->Get<Button>() : nullptr;
        if (!button)
            continue;
        button->onClick = [handle, close, n] {
            Object* d = handle.Get();
            if (!d)
                return;
            for (int i = 1; i <= StarCount; ++i)
                if (Object* s = d->Find("Panel/Stars/Star_" + std::to_string(i))) {
                    if (auto* img = s->Get<Image>())
                        img->picture = {i <= n ? "ui/star_full" : "ui/star_empty"};
                    if (auto* b = s->Get<Button>())
                        b->interactable = false;
                }
            // A moment to see the stars light up, then the panel goes.
            Scheduler::Invoke(d->Life(), close, 0.6);
        };
    }
    Object* notNow = dialog->Find("Panel/NotNow");
    if (auto* button = notNow ? notNow->Get<Button>() : nullptr)
        button->onClick = close;
    // While the panel is up it takes the keys; Esc is "not now".
    Modal::Attach(dialog, {.back = notNow, .onKey = [](Key) {}});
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

std::unique_ptr<IReview> Review::CreateClient() {
    if (auto& f = CurrentFactory())
        return f();
    return std::make_unique<DesktopReview>();
}

}  // namespace tl
