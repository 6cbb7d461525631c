#pragma once

#include "platform/machine/backend.hpp"
#include "platform/machine/machine.hpp"

namespace quatro::test_support {

// The machine's waits go to `Waits` (a pacer, the partner's follower), as in a window.
template <class Waits>
class WaitsBackend : public Backend {
public:
    explicit WaitsBackend(Waits& waits) : waits_(waits) {}
    void keepPace(Machine& machine, ProgramTime now) override { waits_.keepPace(machine, now); }
    ProgramTime waitForKey(Machine& machine, ProgramTime now) override { return waits_.waitForKey(machine, now); }
    ProgramTime waitIdle(Machine& machine, ProgramTime now) override { return waits_.waitIdle(machine, now); }

private:
    Waits& waits_;
};

}  // namespace quatro::test_support
