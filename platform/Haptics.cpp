#include "platform/Haptics.h"

#include <SDL.h>

#include <string>

#include "platform/Log.h"

namespace tl {
namespace {

std::unique_ptr<IHaptics>& Service() {
    static std::unique_ptr<IHaptics> service = std::make_unique<RecordingHaptics>();
    return service;
}

struct Rumble {
    Uint16 low, high;
    Uint32 milliseconds;
};

// A tap of the finger for a right answer, a firmer knock for a wrong one.
Rumble RumbleOf(HapticStrength strength) {
    switch (strength) {
        case HapticStrength::Light: return {0x2800, 0x5000, 40};
        case HapticStrength::Medium: return {0x6000, 0x9000, 90};
    }
    return {0, 0, 0};
}

}  // namespace

void Haptics::Set(std::unique_ptr<IHaptics> service) {
    Service() = service ? std::move(service) : std::make_unique<RecordingHaptics>();
}

IHaptics& Haptics::Get() { return *Service(); }

DesktopHaptics::~DesktopHaptics() {
    // After the game's SDL_Quit the subsystem (and every controller) is gone.
    if (!_initialised || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return;
    if (_controller)
        SDL_GameControllerClose(_controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SDL_GameController* DesktopHaptics::FindController() {
    if (!_initTried) {
        _initTried = true;
        // Started on first use: most desktop players have no controller, and
        // a start-up without one should not pay for the scan.
        _initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!_initialised)
            Log::Info(std::string("Haptics: no game controller support: ") + SDL_GetError());
    }
    if (!_initialised || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return nullptr;
    auto* current = _controller;
    if (current && SDL_GameControllerGetAttached(current))
        return current;
    if (current)
        SDL_GameControllerClose(current);
    _controller = nullptr;
    // Without a window nobody pumps events, so refresh the device list here.
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        if (auto* controller = SDL_GameControllerOpen(i)) {
            _controller = controller;
            break;
        }
    }
    return _controller;
}

void DesktopHaptics::Impact(HapticStrength strength) {
    auto* controller = FindController();
    if (!controller)
        return;
    Rumble r = RumbleOf(strength);
    // A controller without motors answers -1: nothing to feel, nothing to report.
    SDL_GameControllerRumble(controller, r.low, r.high, r.milliseconds);
}

}  // namespace tl
