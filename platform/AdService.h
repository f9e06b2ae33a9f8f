#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tl {

// What an ad service reports about rewarded videos.
enum class AdEvent { Initialized, Loaded, LoadFailed, DisplayFailed, Displayed, Clicked, Hidden, RevenuePaid, Reward };
std::string_view AdEventName(AdEvent event);  // "loaded", "reward", ...
bool AdEventFromName(std::string_view name, AdEvent& event);

// A rewarded-video service, as the ad SDKs shape it: given a key and a user
// id, initialised once, then asked to load, queried and asked to show videos
// of an ad unit. It reports what happens to the listener, from whatever
// thread it likes: the listener must hand the work to the main thread.
class AdService {
public:
    using Listener = std::function<void(AdEvent)>;
    virtual ~AdService() = default;

    virtual void SetServiceKey(std::string_view key) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void Initialize(Listener listener) = 0;
    virtual void Load(std::string_view unitId) = 0;
    virtual bool IsLoaded(std::string_view unitId) const = 0;
    virtual void Show(std::string_view unitId) = 0;

    // The service the game uses, chosen by the setting "ad_service":
    // "desktop" (our own rewarded break) or "scripted" (the test double,
    // whose events scripts trigger). Made on first use.
    static AdService& Current();
    static void Set(std::unique_ptr<AdService> service);
    // Ends the current service (its worker stops); the next use makes a new one.
    static void Reset();
};

}  // namespace tl
