#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace tl {

// One local notification: shown `delaySeconds` after it was scheduled, with
// a title, a message, a small icon of a kind tinted in a colour, and the
// app's icon as its large icon (a picture file).
struct LocalNotification {
    std::string name;  // unique among the app's pending ones
    double delaySeconds = 0;
    std::string title;
    std::string text;
    std::string smallIcon = "message";
    Color smallIconColor{0, 0.6f, 1, 1};
    std::string largeIcon;  // a picture file or an icon theme name; empty: none
};

// The platform's local notifications: they fire even when the app is not
// running; the app can cancel every pending one it scheduled.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
    // Called every frame with the wall clock: a service that shows some
    // notifications itself shows those that are due.
    virtual void Poll(double /*nowUnixSeconds*/) {}
};

// Records what the game asks (for tests and scripted runs). `pending` is
// what a device would still hold: the schedules since the last cancel.
class RecordingNotifications : public ILocalNotifications {
public:
    struct Scheduled {
        LocalNotification notification;
        double scheduledAt = 0;  // wall clock, Unix seconds
        double DueAt() const { return scheduledAt + notification.delaySeconds; }
    };
    void Schedule(const LocalNotification& notification) override;
    void CancelAll() override;
    std::vector<Scheduled> pending;
    std::vector<Scheduled> everScheduled;
    int cancels = 0;
};

// The desktop's: each notification becomes a transient timer of the user's
// service manager (systemd-run --user) that shows it through the desktop's
// notification service (notify-send), so it fires after the game was
// closed; cancelling stops those timers by their unit names. Where no user
// service manager answers, the game keeps the notification itself and shows
// it when due for as long as it runs (minimised). The commands run on a
// worker thread, in order, so the game never waits on them.
class DesktopNotifications : public ILocalNotifications {
public:
    // Unit names are "<unitPrefix>-<name>".
    explicit DesktopNotifications(std::string unitPrefix = "touchline-reminder");
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;
    void Schedule(const LocalNotification& notification) override;
    void CancelAll() override;
    void Poll(double nowUnixSeconds) override;
    // Waits until every command asked for so far has run (tests, shutdown).
    void Flush();
    // Notifications the game keeps itself (no service manager took them).
    size_t KeptCount();

    // The command lines, as argument vectors.
    std::vector<std::string> ScheduleCommand(const LocalNotification& n) const;
    std::vector<std::string> CancelCommand(const std::vector<std::string>& names) const;
    static std::vector<std::string> ShowCommand(const LocalNotification& n);

private:
    struct Worker;
    std::string UnitName(const std::string& name) const;
    std::string _prefix;
    std::unique_ptr<Worker> _worker;
};

// The game's notification service. Until one is set, a RecordingNotifications.
class Notifications {
public:
    static void Set(std::unique_ptr<ILocalNotifications> service);
    static ILocalNotifications& Get();
};

}  // namespace tl
