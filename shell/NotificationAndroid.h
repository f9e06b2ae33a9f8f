#pragma once
#include <string>

#include "platform/Controller.h"

namespace tl {

// The reminders to come back: while the game is in the background (or
// closed) the platform shows them after 10, 24 and 48 hours; coming back
// cancels them. Their texts follow the device's language, not the one
// chosen in the game.
class NotificationAndroid : public Controller {
    TL_CLASS(NotificationAndroid)
public:
    std::string text_1;
    std::string text_2;

    void ScheduleNormal_1();
    void ScheduleNormal_2();
    void ScheduleNormal_3();
    void CancelAll();

    // The two texts for a device language.
    static std::pair<std::string, std::string> TextsFor(std::string_view deviceLanguage);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void Schedule(const char* name, double hours, const std::string& text);
    void Leave();
    // One set per stay in the background: a second pause (or the quit that
    // follows a minimise) finds it scheduled already.
    bool _scheduled = false;
};

}  // namespace tl
