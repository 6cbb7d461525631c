/*
 * Keeps the list of open controllers in step with SDL's plug events and, where there is a pad
 * wake, hands it their device paths after each one. The same pad wake decides who polls: with it
 * update() does, without it SDL.
 */
#include "platform/sdl/controllers.hpp"

#include <algorithm>
#include <string>

#include "platform/host/pad_wake.hpp"
#include "platform/sdl/wake_event.hpp"

namespace quatro {

Controllers::Controllers() = default;

// Defined here, where PadWake is a complete type, as its unique_ptr needs.
Controllers::~Controllers() = default;

void Controllers::start() {
    if (started_) return;
    started_ = true;
    wake_ = startPadWake(wakeTheWindow);
    if (wake_) SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // Gamepads are welcome, not needed.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) wake_.reset();
}

void Controllers::update() {
    if (wake_) SDL_GameControllerUpdate();
}

void Controllers::plugged(const SDL_ControllerDeviceEvent& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.which)) open_.emplace_back(controller);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        std::erase_if(open_, [&](const auto& controller) {
            // On removal `which` is an instance id, but on adding it is a device index.
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get())) == event.which;
        });
    }
    watchOpened();
}

void Controllers::watchOpened() {
    if (!wake_) return;
    std::vector<std::string> devices;
    for (const auto& controller : open_) {
        // One with no node is SDL's virtual controller: what it does comes from this program.
        if (const char* path = SDL_GameControllerPath(controller.get())) devices.emplace_back(path);
    }
    wake_->watch(std::move(devices));
}

}  // namespace quatro
