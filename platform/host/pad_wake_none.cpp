#include "platform/host/pad_wake.hpp"

namespace quatro {

// The window's library wakes its own wait for the controllers here.
std::unique_ptr<PadWake> startPadWake(std::function<void()>) { return nullptr; }

}  // namespace quatro
