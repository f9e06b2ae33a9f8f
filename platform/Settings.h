#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Expected.h"

namespace tl {

// Named settings: service ids, addresses, keys. Each has a built-in value,
// which the environment variable TOUCHLINE_<NAME> (upper case) overrides, and
// which an override from the command line (--set NAME=VALUE) overrides in
// turn. There is no configuration file.
class Settings {
public:
    // An unknown name reads as "" and is logged once.
    static std::string Get(std::string_view name);
    static Expected<void> Override(std::string_view name, std::string_view value);
    // "NAME=VALUE", as given after --set.
    static Expected<void> OverrideFromArgument(std::string_view argument);
    static void ClearOverrides();

    static std::vector<std::string> Names();
    static bool IsSecret(std::string_view name);
    // The value as it may appear in a log: secrets are hidden.
    static std::string Printable(std::string_view name);
    static std::string EnvironmentName(std::string_view name);  // "TOUCHLINE_PRIVACY_URL"
};

}  // namespace tl
