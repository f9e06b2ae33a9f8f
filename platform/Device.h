#pragma once
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace tl {

// What the game may ask about the screen and the device. The window code
// sets the screen as it opens and resizes; headless runs keep a phone's
// values (1080 x 1920 at 420 dpi, language English).
class Device {
public:
    static int ScreenWidth();
    static int ScreenHeight();
    static float Dpi();
    // The part of the screen free of notches and bars, in screen pixels with
    // the origin at the top left, as the window's.
    static Rect SafeArea();
    // The device's language as an English name: "French", "German", ...;
    // "Unknown" when it cannot be told.
    static const std::string& Language();

    // A new screen size; the safe area becomes the whole screen.
    static void SetScreen(int width, int height, float dpi);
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
