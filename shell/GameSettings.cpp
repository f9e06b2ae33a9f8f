// The game's settings and their built-in values. The account identifiers are
// this build's own; a release sets the real ones through the environment.
#include "platform/Settings.h"

namespace tl {
namespace {

const bool Registered = Settings::Register({
    // The backend's title; touchline-server serves this one.
    {"backend_title_id", "TOUCHLINE", SettingVisibility::Plain},
    // The game backend; empty runs our own server in-process on loopback.
    {"backend_url", "", SettingVisibility::Plain},
    // Generated accounts: a random id followed by this suffix, and one
    // password shared by every account.
    {"account_email_suffix", "@touchline.example", SettingVisibility::Plain},
    {"account_password", "STY9GqC79l9B1U", SettingVisibility::Secret},
    // The rewarded-video unit and the ad service's key.
    {"ad_unit_id", "f28fb36d4e020e26", SettingVisibility::Plain},
    {"ad_service_key", "pOnC1-4EakoKm5b-OAYGSTWjRlLK6sNdVU72lZ_o2-YH19dCqgn28s9Dp68GZN9Z3zLIbet6-UzH-7_3eLO6m4",
     SettingVisibility::Secret},
    // Which ad service shows rewarded videos: "desktop" (our own rewarded
    // break) or "scripted" (the test double, driven by tests and scripts).
    {"ad_service", "desktop", SettingVisibility::Plain},
    // The desktop break: its length in seconds and how many may show in an hour.
    {"ad_break_seconds", "15", SettingVisibility::Plain},
    {"ad_breaks_per_hour", "6", SettingVisibility::Plain},
    // The two analytics services.
    {"analytics_key", "0b6ec6f3-9efe-4fda-9eed-fcfc3f724926", SettingVisibility::Plain},
    {"analytics_second_key", "7c1e0b52a9f34d68b1e2c0d94a7f3e15", SettingVisibility::Plain},
    // Pages the game opens.
    {"privacy_url", "https://touchline.example/privacy", SettingVisibility::Plain},
    {"store_url", "https://touchline.example/store", SettingVisibility::Plain},
    {"facebook_url", "https://touchline.example/facebook", SettingVisibility::Plain},
    {"instagram_url", "https://touchline.example/instagram", SettingVisibility::Plain},
    // The tournament's connectivity check; empty asks the backend's own
    // health address.
    {"connectivity_url", "", SettingVisibility::Plain},
    // The title of the reminder notifications.
    {"reminder_title", "Touchline", SettingVisibility::Plain},
    // The screen's safe area in pixels, "x,y,width,height" from the bottom
    // left, as a phone with a notch reports it; empty: the whole screen.
    {"safe_area", "", SettingVisibility::Plain},
});

}  // namespace
}  // namespace tl
