#include "online/OnlineStartup.h"

#include "core/PrefKeys.h"
#include "online/EmbeddedBackend.h"
#include "platform/App.h"
#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/TestDriver.h"

namespace tl {

void StartOnline(const std::string& dataDir) {
    // Headless runs (tests, tools) never touch the desktop's keyring.
    SecretStore::Install(dataDir, !App::Headless());
    // An older save kept the password with the preferences: move it.
    if (Prefs::HasKey(PrefKeys::Password)) {
        std::string old = Prefs::GetString(PrefKeys::Password);
        if (SecretStore::Get().Set(PrefKeys::Password, old).HasValue()) {
            Prefs::DeleteKey(PrefKeys::Password);
            Prefs::SaveOrWarn();
            Log::Info("Secrets: password moved out of the preferences");
        }
    }
    std::string url = Settings::Get("backend_url");
    if (url.empty()) {
        if (auto local = EmbeddedBackend::Start(dataDir)) {
            url = *local;
            // A script may stop the local server and start it again where
            // the game already looks for it.
            TestDriver::LocalServer() = [dataDir, port = EmbeddedBackend::Port()](bool start) -> std::string {
                if (!start) {
                    EmbeddedBackend::Stop();
                    return "";
                }
                if (EmbeddedBackend::Running())
                    return "";
                auto again = EmbeddedBackend::Start(dataDir, port);
                return again ? "" : again.Error().message;
            };
        } else
            Log::Error("Backend: the local server did not start: " + local.Error().message + "; playing offline");
    }
    if (url.empty()) {
        Backend::Set(nullptr);
        return;
    }
    Log::Info("Backend: " + url);
    HttpBackendOptions options;
    options.baseUrl = url;
    Backend::Set(std::make_unique<HttpBackend>(options));
}

void StopOnline() {
    TestDriver::LocalServer() = nullptr;
    // The client first, so no call is in flight when the server goes.
    Backend::Set(nullptr);
    EmbeddedBackend::Stop();
}

}  // namespace tl
