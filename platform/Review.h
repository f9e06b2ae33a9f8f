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
// "not now", shown through `dialog`; without a dialog nothing shows); the
// service alone decides when it shows: never on the first calendar day of
// play, never before the third league, at most once in 30 days. The first day
// of play and the moment the panel was last shown are kept in the preference store.
class DesktopReview : public IReview {
public:
    static constexpr std::string_view LastShownKey = "review_last_shown";  // string: stored moment
    static constexpr std::string_view FirstPlayKey = "review_first_play";  // string: stored moment
    static constexpr double MinDaysBetween = 30;
    static constexpr int MinLeague = 3;  // counted from 1, the first league

    explicit DesktopReview(std::shared_ptr<IReviewDialog> dialog);
    std::shared_ptr<const ReviewTask> RequestReviewFlow() override;
    std::shared_ptr<const ReviewTask> LaunchReviewFlow(const ReviewTicket& ticket) override;
    // At every start: the first one's moment is kept as the first day of play.
    static void NotePlay();
    // How far the player has come: the league reached, counted from 1.
    // Until one is set the player counts as in the first league.
    static void SetProgress(std::function<int()> leagueReached);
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
