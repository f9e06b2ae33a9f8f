#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace tl {

// What the game may ask about the screen and the device. The window code
// sets the screen as it opens and resizes (the window's drawable pixels and
// the display's dots per inch from SDL); headless runs keep a phone's values
// (1080 x 1920 at 420 dpi, language English).
class Device {
public:
    static int ScreenWidth();
    static int ScreenHeight();
    static float Dpi();
    // The part of the screen free of notches and rounded corners, in screen
    // pixels with the origin at the bottom left, as phones report it. On the
    // desktop the whole drawable area; the setting "safe_area" ("x,y,w,h")
    // stands in for a phone's, so a notch can be tried.
    static Rect SafeArea();
    // "x,y,w,h" with a positive width and height, else nothing.
    static std::optional<Rect> ParseRect(std::string_view text);
    // The device's language as an English name: "French", "German", ...;
    // "Unknown" when it cannot be told.
    static const std::string& Language();

    // A new screen size; the safe area becomes the whole screen (or the setting's).
    static void SetScreen(int width, int height, float dpi);
    // A safe area of the device's own (until the next SetScreen).
    static void SetSafeArea(Rect area);
    static void SetLanguage(std::string_view name);
    // Back to the headless values.
    static void Reset();

    // The desktop's language from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in
    // that order (the first set one counts, as for gettext).
    static std::string LanguageFromEnvironment();
    // "fr_FR.UTF-8", "de", "pt_BR:en" -> "French", "German", "Portuguese".
    static std::string LanguageFromLocale(std::string_view locale);
};

}  // namespace tl
