#include "platform/Settings.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/Log.h"

namespace tl {
namespace {

using Setting = SettingDefault;

// The registered settings, in the order they were made known. The game
// registers before anything reads one; reads and overrides may come from
// any thread after that.
std::vector<Setting>& Registered() {
    static std::vector<Setting> settings;
    return settings;
}

const Setting* Find(std::string_view name) {
    for (const auto& s : Registered())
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

bool Settings::Register(std::initializer_list<SettingDefault> settings) {
    for (const SettingDefault& setting : settings)
        if (!Find(setting.name))
            Registered().push_back(setting);
    return true;
}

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
        for (const auto& s : Registered())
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
    for (const auto& s : Registered())
        names.emplace_back(s.name);
    return names;
}

bool Settings::IsSecret(std::string_view name) {
    const Setting* setting = Find(name);
    return setting && setting->visibility == SettingVisibility::Secret;
}

std::string Settings::Printable(std::string_view name) {
    if (IsSecret(name))
        return "(hidden)";
    return Get(name);
}

}  // namespace tl
