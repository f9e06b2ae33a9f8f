#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tl {

// A review flow ticket, handed from a request to its launch.
struct ReviewTicket {
    int64_t id = 0;
};

enum class ReviewError { None, Unavailable };

// An operation of the review service that completes later, on the main thread.
struct ReviewTask {
    bool isDone = false;
    ReviewError error = ReviewError::None;
    ReviewTicket ticket;  // of a completed request
    void Complete(ReviewError e = ReviewError::None) {
        error = e;
        isDone = true;
    }
};

// A client of the in-app review service: ask for a review flow, then launch
// it with the ticket; the launch completes when the dialog was closed or
// was not shown at all (the service decides).
class IReview {
public:
    virtual ~IReview() = default;
    virtual std::shared_ptr<const ReviewTask> RequestReviewFlow() = 0;
    virtual std::shared_ptr<const ReviewTask> LaunchReviewFlow(const ReviewTicket& ticket) = 0;
};

// Puts the game's rating dialog on screen and says when it was closed.
class IReviewDialog {
public:
    virtual ~IReviewDialog() = default;
    virtual void Show(std::function<void()> onClosed) = 0;
};

// The desktop's review service: the game's own rating panel (five stars and
// "not now", shown through `dialog`), at most once in 30 days. The moment it
// was last shown is kept in the preference store; without a dialog nothing shows.
class DesktopReview : public IReview {
public:
    static constexpr std::string_view LastShownKey = "review_last_shown";  // string: stored moment
    static constexpr double MinDaysBetween = 30;

    explicit DesktopReview(std::shared_ptr<IReviewDialog> dialog);
    std::shared_ptr<const ReviewTask> RequestReviewFlow() override;
    std::shared_ptr<const ReviewTask> LaunchReviewFlow(const ReviewTicket& ticket) override;
    // Whether the dialog may show now.
    static bool MayShow();

private:
    std::shared_ptr<IReviewDialog> _dialog;
};

// Records what the game asks, and completes on the test's word.
class RecordingReview : public IReview {
public:
    struct Journal {
        int requests = 0;
        int launches = 0;
        bool failRequests = false;
        bool completeAtOnce = true;
        std::vector<std::shared_ptr<ReviewTask>> pending;
        // Completes every waiting task (in order).
        void CompleteAll();
    };
    explicit RecordingReview(std::shared_ptr<Journal> journal) : _journal(std::move(journal)) {}
    std::shared_ptr<const ReviewTask> RequestReviewFlow() override;
    std::shared_ptr<const ReviewTask> LaunchReviewFlow(const ReviewTicket& ticket) override;

private:
    std::shared_ptr<Journal> _journal;
};

// Records the dialogs it was asked to show; closes them on the test's word.
class RecordingReviewDialog : public IReviewDialog {
public:
    void Show(std::function<void()> onClosed) override {
        ++shown;
        open.push_back(std::move(onClosed));
    }
    void CloseAll() {
        auto closing = std::move(open);
        open.clear();
        for (auto& f : closing)
            if (f)
                f();
    }
    int shown = 0;
    std::vector<std::function<void()>> open;
};

// Where the game gets its review clients. Until a factory is set, each
// client is a DesktopReview with the game's dialog.
class Review {
public:
    using Factory = std::function<std::unique_ptr<IReview>()>;
    static void SetFactory(Factory factory);
    static std::unique_ptr<IReview> CreateClient(std::shared_ptr<IReviewDialog> dialog);
};

}  // namespace tl
