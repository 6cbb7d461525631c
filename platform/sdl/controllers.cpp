#include "platform/sdl/controllers.hpp"

#include <algorithm>
#include <string>

#include "platform/sdl/pad_wake.hpp"

namespace quatro {

#ifndef __linux__

// Elsewhere SDL looks at the controllers in its wait.
class PadWake {};

#endif

Controllers::Controllers() = default;

Controllers::~Controllers() = default;

void Controllers::start() {
    if (started_) return;
    started_ = true;
#ifdef __linux__
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
#endif
    // Gamepads are welcome, not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
#ifdef __linux__
    wake_ = std::make_unique<PadWake>();
#endif
}

void Controllers::update() {
    if (wake_) SDL_GameControllerUpdate();
}

void Controllers::plugged(const SDL_ControllerDeviceEvent& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.which)) open_.emplace_back(controller);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        std::erase_if(open_, [&](const auto& controller) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get())) == event.which;
        });
    }
    watchOpened();
}

void Controllers::watchOpened() {
#ifdef __linux__
    if (!wake_) return;
    std::vector<std::string> devices;
    for (const auto& controller : open_) {
        // One with no node is SDL's virtual controller: what it does comes from this program.
        if (const char* path = SDL_GameControllerPath(controller.get())) devices.emplace_back(path);
    }
    wake_->watch(std::move(devices));
#endif
}

}  // namespace quatro
