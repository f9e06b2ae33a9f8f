#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

// Opens a web or mail address outside the game (the browser, the mail app).
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // False when the address was refused or could not be handed on.
    virtual bool Open(std::string_view url) = 0;
};

// The desktop's default handler, through SDL.
class DesktopUrlOpener : public IUrlOpener {
public:
    bool Open(std::string_view url) override;
};

// Records every address, for tests and headless runs.
class RecordingUrlOpener : public IUrlOpener {
public:
    bool Open(std::string_view url) override;
    std::vector<std::string> opened;
};

class OpenUrl {
public:
    // Addresses come from settings, which anyone can override: only http,
    // https and mailto addresses without spaces or control characters are
    // handed to the outside world.
    static bool IsAllowed(std::string_view url);
    // The game's entry: refuses (and logs) what is not allowed, else asks
    // the opener.
    static bool Open(std::string_view url);
    // Until one is set, a RecordingUrlOpener.
    static void Set(std::unique_ptr<IUrlOpener> opener);
    static IUrlOpener& Get();
};

}  // namespace tl
