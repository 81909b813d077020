#pragma once

#include "app/ErrorCodes.h"

#include <functional>

// How a step ended: passed (the window goes on to the next step), failed with an error code (the page
// keeps the code, sets its error flag and shows the code's dialog), or cancelled because the window was
// closed (nothing more is shown).
enum class StepEnd { Passed, Failed, Cancelled };

struct StepOutcome {
    StepEnd End = StepEnd::Passed;
    // The failure's code; None unless failed.
    ErrorId Code = ErrorId::None;

    static StepOutcome Passed() { return {StepEnd::Passed, ErrorId::None}; }
    static StepOutcome Failed(ErrorId code) { return {StepEnd::Failed, code}; }
    static StepOutcome Cancelled() { return {StepEnd::Cancelled, ErrorId::None}; }
};

// Draws the filled part of a step's progress bar at this width (pixels of the bar's full width).
using ShowBarWidth = std::function<void(int width)>;
