#pragma once
#include <memory>
#include <vector>

struct _SDL_GameController;  // SDL's, kept out of the game's headers

namespace tl {

enum class HapticStrength { Light, Medium };

// The haptics service: a short impact of a given strength.
class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Impact(HapticStrength strength) = 0;
};

// On the desktop: a rumble of the first connected game controller that can
// rumble; nothing when there is none. Never fails, with or without video.
class DesktopHaptics : public IHaptics {
public:
    DesktopHaptics() = default;
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;
    void Impact(HapticStrength strength) override;

private:
    _SDL_GameController* FindController();
    bool _initTried = false;
    bool _initialised = false;
    _SDL_GameController* _controller = nullptr;
};

// Records every request, for tests and headless runs.
class RecordingHaptics : public IHaptics {
public:
    void Impact(HapticStrength strength) override { requests.push_back(strength); }
    std::vector<HapticStrength> requests;
};

// The game's haptics service. Until one is set, a RecordingHaptics.
class Haptics {
public:
    static void Set(std::unique_ptr<IHaptics> service);
    static IHaptics& Get();
};

}  // namespace tl
