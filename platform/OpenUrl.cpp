#include "platform/OpenUrl.h"

#include <SDL.h>

#include <cctype>

#include "platform/Log.h"

namespace tl {
namespace {

std::unique_ptr<IUrlOpener>& Opener() {
    static std::unique_ptr<IUrlOpener> opener = std::make_unique<RecordingUrlOpener>();
    return opener;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// For the log: an address as typed can hold anything.
std::string Printable(std::string_view url) {
    std::string out;
    for (unsigned char c : url.substr(0, 200))
        out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
    if (url.size() > 200)
        out += "...";
    return out;
}

}  // namespace

bool OpenUrl::IsAllowed(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    for (std::string_view scheme : {"http://", "https://"})
        if (StartsWithNoCase(url, scheme))
            return url.size() > scheme.size() && url[scheme.size()] != '/';
    if (StartsWithNoCase(url, "mailto:"))
        return url.size() > 7;
    return false;
}

bool OpenUrl::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Warning("OpenUrl: refused to open \"" + Printable(url) + "\" (only http, https and mailto)");
        return false;
    }
    return Get().Open(url);
}

void OpenUrl::Set(std::unique_ptr<IUrlOpener> opener) {
    Opener() = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

IUrlOpener& OpenUrl::Get() { return *Opener(); }

bool DesktopUrlOpener::Open(std::string_view url) {
    // Checked here too: a caller may reach the opener directly.
    if (!OpenUrl::IsAllowed(url)) {
        Log::Warning("OpenUrl: refused to open \"" + Printable(url) + "\"");
        return false;
    }
    std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warning("OpenUrl: cannot open " + text + ": " + SDL_GetError());
        return false;
    }
    Log::Info("OpenUrl: opened " + text);
    return true;
}

bool RecordingUrlOpener::Open(std::string_view url) {
    opened.emplace_back(url);
    return true;
}

}  // namespace tl
