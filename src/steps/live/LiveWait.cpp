/*
 * Connects the steps' waiting to the application's own delay and cancellation.
 */
#include "steps/live/LiveWait.h"

#include "app/PumpDelay.h"
#include "platform/RunCancellation.h"

void LiveWait::Pause(std::uint32_t milliseconds) {
    PumpDelay(milliseconds);
}

bool LiveWait::RunCancelled() const {
    return ::RunCancelled();
}
