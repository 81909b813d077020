#pragma once

#include "steps/WaitPort.h"

// The window's waiting: PumpDelay and the run's cancelled state (platform/RunCancellation.h).
class LiveWait final : public WaitPort {
public:
    void Pause(std::uint32_t milliseconds) override;
    bool RunCancelled() const override;
};
