#pragma once
#include "platform/Controller.h"
#include "platform/DateTime.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace tl {

// The lives countdown on its own screen: ten minutes, then the lives are
// filled up to ten. It goes on while the game is away: the moment of leaving
// and the seconds left are stored ("Time", "SecLeft"), and the time away is
// taken off when the game comes back. Paying coins or watching a video ends
// it at once. Every end reloads the scene so the game starts with full lives.
class TimerCount : public Controller {
    TL_CLASS(TimerCount)
public:
    Text* timer = nullptr;
    Object* TimerScreen = nullptr;
    float timeLeft = 0;
    DateTime currentDate;
    double leftTimer = 0;  // seconds, as shown
    double secToWait = 0;
    static constexpr double TimeToWait = 600.0;
    // Optional: the ring that empties with the wait, the refill's price.
    Image* ring = nullptr;
    Text* priceLabel = nullptr;

    void CheckSecToWait();
    void ShowRewardedAds();
    void RestoreLivesAds();
    void RestoreLives();
    void ShowGameScreen();

    // "10:00", "1:05", "0:09".
    static std::string FormatTime(double seconds);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPause(bool paused) override;
    void OnFocus(bool focused) override;
    void OnQuit() override;

private:
    enum class Restore { Waited, Early };
    void Refill(Restore how);
    void ShowTime();
    bool Running() const;
    void StoreWait();
    void Leave();
    void Return();
    void OnKey(Key key);

    // Between the first notification of leaving and the first of coming back.
    bool _away = false;
    // Set once the lives are refilled: the scene is about to reload, and no
    // later notification may store the pair again.
    bool _refilled = false;
};

}  // namespace tl
