#pragma once

#include "steps/StepOutcome.h"
#include "steps/WaitPort.h"

#include <cstdint>

// One stage of a step's progress bar: draws the bar at `width` and pauses `pauseMs` so that the user
// sees it grow. False when the run is cancelled before or after: the step then ends at once and shows
// nothing more.
inline bool ShowBarStage(WaitPort& wait, const ShowBarWidth& showBar, int width, std::uint32_t pauseMs) {
    if (wait.RunCancelled()) {
        return false;
    }
    showBar(width);
    wait.Pause(pauseMs);
    return !wait.RunCancelled();
}
