#pragma once

#include <cstdint>

// Waiting, as the steps see it: a pause during which the window stays alive, and the run's cancelled
// state (the user closed the window). A step asks for the cancelled state after each wait and stops at
// once when it is set: nothing more is asked of the network or the router, and nothing more is shown.
class WaitPort {
public:
    virtual ~WaitPort() = default;

    // Waits `milliseconds`; returns at once when the run is cancelled, also from a pause under way.
    virtual void Pause(std::uint32_t milliseconds) = 0;
    virtual bool RunCancelled() const = 0;
};
