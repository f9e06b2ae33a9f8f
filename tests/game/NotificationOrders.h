#pragma once
#include <vector>

// The orders in which the platform may say that the game leaves and comes
// back. A stored (moment, time left) pair must count the time away in each:
// the first leaving signal stores, the first returning signal recomputes.
template <class T>
struct NotificationOrder {
    const char* name;
    std::vector<void (*)(T&)> steps;
};

template <class T>
std::vector<NotificationOrder<T>> LeavingOrders() {
    auto focusOff = +[](T& t) { t.Focus(false); };
    auto pause = +[](T& t) { t.Pause(true); };
    return {{"focus off, pause", {focusOff, pause}},
            {"pause, focus off", {pause, focusOff}},
            {"focus off", {focusOff}},
            {"pause", {pause}}};
}

template <class T>
std::vector<NotificationOrder<T>> ReturningOrders() {
    auto focusOn = +[](T& t) { t.Focus(true); };
    auto resume = +[](T& t) { t.Pause(false); };
    return {{"resume, focus on", {resume, focusOn}},
            {"focus on, resume", {focusOn, resume}},
            {"resume", {resume}},
            {"focus on", {focusOn}}};
}
