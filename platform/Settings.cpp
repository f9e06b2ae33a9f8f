#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/Log.h"

namespace tl {
namespace {

enum class Visibility { Plain, Secret };

struct Setting {
    std::string_view name;
    std::string_view value;
    Visibility visibility;
};

// Every setting and its built-in value. The account identifiers are this
// build's own; a release sets the real ones through the environment.
constexpr Setting Defaults[] = {
    // The backend's title; touchline-server serves this one.
    {"backend_title_id", "TOUCHLINE", Visibility::Plain},
    // The game backend; empty runs our own server in-process on loopback.
    {"backend_url", "", Visibility::Plain},
    // Generated accounts: a random id followed by this suffix, and one
    // password shared by every account.
    {"account_email_suffix", "@touchline.example", Visibility::Plain},
    {"account_password", "STY9GqC79l9B1U", Visibility::Secret},
    // The rewarded-video unit and the ad service's key.
    {"ad_unit_id", "f28fb36d4e020e26", Visibility::Plain},
    {"ad_service_key", "pOnC1-4EakoKm5b-OAYGSTWjRlLK6sNdVU72lZ_o2-YH19dCqgn28s9Dp68GZN9Z3zLIbet6-UzH-7_3eLO6m4",
     Visibility::Secret},
    // Which ad service shows rewarded videos: "desktop" (our own rewarded
    // break) or "scripted" (the test double, driven by tests and scripts).
    {"ad_service", "desktop", Visibility::Plain},
    // The desktop break: its length in seconds and how many may show in an hour.
    {"ad_break_seconds", "15", Visibility::Plain},
    {"ad_breaks_per_hour", "6", Visibility::Plain},
    // The two analytics services.
    {"analytics_key", "0b6ec6f3-9efe-4fda-9eed-fcfc3f724926", Visibility::Plain},
    {"analytics_second_key", "7c1e0b52a9f34d68b1e2c0d94a7f3e15", Visibility::Plain},
    // Pages the game opens.
    {"privacy_url", "https://touchline.example/privacy", Visibility::Plain},
    {"store_url", "https://touchline.example/store", Visibility::Plain},
    {"facebook_url", "https://touchline.example/facebook", Visibility::Plain},
    {"instagram_url", "https://touchline.example/instagram", Visibility::Plain},
    // The tournament's connectivity check; empty asks the backend's own
    // health address.
    {"connectivity_url", "", Visibility::Plain},
    // The title of the reminder notifications.
    {"reminder_title", "Touchline", Visibility::Plain},
    // The screen's safe area in pixels, "x,y,width,height" from the bottom
    // left, as a phone with a notch reports it; empty: the whole screen.
    {"safe_area", "", Visibility::Plain},
};

const Setting* Find(std::string_view name) {
    for (const auto& s : Defaults)
        if (s.name == name)
            return &s;
    return nullptr;
}

struct State {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> overrides;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

std::string Settings::EnvironmentName(std::string_view name) {
    std::string env = "TOUCHLINE_";
    for (char c : name)
        env += char(std::toupper(static_cast<unsigned char>(c)));
    return env;
}

std::string Settings::Get(std::string_view name) {
    const Setting* setting = Find(name);
    if (!setting) {
        Log::WarningOnce("Settings: unknown setting " + std::string(name));
        return "";
    }
    {
        auto& s = TheState();
        std::lock_guard lock(s.mutex);
        if (auto it = s.overrides.find(name); it != s.overrides.end())
            return it->second;
    }
    if (const char* env = std::getenv(EnvironmentName(name).c_str()))
        return env;
    return std::string(setting->value);
}

Expected<void> Settings::Override(std::string_view name, std::string_view value) {
    if (!Find(name)) {
        std::string known;
        for (const auto& s : Defaults)
            known += (known.empty() ? "" : ", ") + std::string(s.name);
        return Error{"unknown setting " + std::string(name) + " (known: " + known + ")"};
    }
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    s.overrides.insert_or_assign(std::string(name), std::string(value));
    return Success();
}

Expected<void> Settings::OverrideFromArgument(std::string_view argument) {
    size_t eq = argument.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return Error{"--set expects NAME=VALUE, got " + std::string(argument.substr(0, argument.find('=')))};
    return Override(argument.substr(0, eq), argument.substr(eq + 1));
}

void Settings::ClearOverrides() {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    s.overrides.clear();
}

std::vector<std::string> Settings::Names() {
    std::vector<std::string> names;
    for (const auto& s : Defaults)
        names.emplace_back(s.name);
    return names;
}

bool Settings::IsSecret(std::string_view name) {
    const Setting* setting = Find(name);
    return setting && setting->visibility == Visibility::Secret;
}

std::string Settings::Printable(std::string_view name) {
    if (IsSecret(name))
        return "(hidden)";
    return Get(name);
}

}  // namespace tl
