#include "shell/Startup.h"

#include "core/FirstTime.h"
#include "core/PrefKeys.h"
#include "online/OnlineStartup.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/Clipboard.h"
#include "platform/Device.h"
#include "platform/Haptics.h"
#include "platform/Notifications.h"
#include "platform/OpenUrl.h"
#include "platform/Prefs.h"
#include "platform/Review.h"
#include "platform/Speech.h"

namespace tl {

void InstallStartup() {
    App::onStartup = [](const AppOptions& options) {
        Analytics::SetFirst(std::make_unique<FileAnalytics>(App::DataDir() + "/analytics.jsonl"));
        Analytics::SetSecond(std::make_unique<NoAnalytics>());
        if (!options.headless) {
            Haptics::Set(std::make_unique<DesktopHaptics>());
            OpenUrl::Set(std::make_unique<DesktopUrlOpener>());
            Clipboard::Set(std::make_unique<DesktopClipboard>());
            // A scripted run (the window's smoke test) leaves no reminders on the machine.
            if (options.script.empty()) {
                Notifications::Set(std::make_unique<DesktopNotifications>());
                // Nor does it speak: scripts hear the recording service.
                Speech::Set(std::make_unique<DesktopSpeech>());
            }
            if (options.language.empty())
                Device::SetLanguage(Device::LanguageFromEnvironment());
        } else if (options.language.empty()) {
            Device::SetLanguage("English");
        }
        // A script's fresh game has met the help a new player meets, unless
        // it asks for a new player's (a restart keeps what the store holds).
        if (!options.script.empty() && !options.firstTime && options.resumeState.empty())
            FirstTime::MarkAllDone();
        StartOnline(App::DataDir());
        // The rating panel waits for the second day of play and the third league.
        DesktopReview::NotePlay();
        DesktopReview::SetProgress([] { return Prefs::GetInt(PrefKeys::League, 0) + 1; });
    };
    App::onShutdown = [] {
        StopOnline();
        // Waits for the reminders asked for at the quit to reach the service manager.
        Notifications::Set(nullptr);
        // Silent, and the connection to the speech service closed.
        Speech::Set(nullptr);
    };
}

}  // namespace tl
