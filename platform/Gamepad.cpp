#include "platform/Gamepad.h"

#include <SDL.h>

#include <map>
#include <string>

#include "platform/Controls.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace tl {
namespace {

struct Connected {
    SDL_GameController* controller = nullptr;
    int stickX = 0, stickY = 0;  // -1, 0 or 1: the direction the stick holds
};

struct State {
    bool started = false;
    std::map<SDL_JoystickID, Connected> pads;
};

State& S() {
    static State s;
    return s;
}

void OpenDevice(int index) {
    if (!SDL_IsGameController(index))
        return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (S().pads.count(id))
        return;
    if (SDL_GameController* c = SDL_GameControllerOpen(index)) {
        S().pads[id].controller = c;
        const char* name = SDL_GameControllerName(c);
        Log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
    }
}

tl::Pad ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return tl::Pad::A;
        case SDL_CONTROLLER_BUTTON_B: return tl::Pad::B;
        case SDL_CONTROLLER_BUTTON_X: return tl::Pad::X;
        case SDL_CONTROLLER_BUTTON_Y: return tl::Pad::Y;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return tl::Pad::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return tl::Pad::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return tl::Pad::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return tl::Pad::Right;
        default: return tl::Pad::None;
    }
}

// One axis of the stick: a step each time it is pushed past the press mark
// (half way by default, nearer or farther as the player set it), letting go
// under half of that, so a stick held near the mark gives one step, not a stream.
void StickAxis(int& held, Sint16 value, tl::Pad negative, tl::Pad positive) {
    const int press = Controls::StickPressMark(), release = Controls::StickReleaseMark();
    int now = value >= press ? 1 : value <= -press ? -1 : held;
    if (value > -release && value < release)
        now = 0;
    if (now != held && now != 0)
        Input::PadDown(now > 0 ? positive : negative);
    held = now;
}

}  // namespace

void Gamepads::Open() {
    if (S().started)
        return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Info(std::string("No game controller support: ") + SDL_GetError());
        return;
    }
    S().started = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        OpenDevice(i);
}

void Gamepads::Close() {
    if (!S().started)
        return;
    for (auto& [id, pad] : S().pads)
        SDL_GameControllerClose(pad.controller);
    S().pads.clear();
    S().started = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int Gamepads::Count() { return int(S().pads.size()); }

bool Gamepads::Handle(const SDL_Event& e) {
    if (!S().started)
        return false;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: OpenDevice(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = S().pads.find(e.cdevice.which); it != S().pads.end()) {
                SDL_GameControllerClose(it->second.controller);
                S().pads.erase(it);
                Log::Info("Game controller disconnected");
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (tl::Pad b = ButtonOf(e.cbutton.button); b != tl::Pad::None)
                Input::PadDown(b);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = S().pads.find(e.caxis.which);
            if (it == S().pads.end())
                return true;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                StickAxis(it->second.stickX, e.caxis.value, tl::Pad::Left, tl::Pad::Right);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                StickAxis(it->second.stickY, e.caxis.value, tl::Pad::Up, tl::Pad::Down);
            return true;
        }
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMAPPED: return true;
        default: return false;
    }
}

}  // namespace tl
