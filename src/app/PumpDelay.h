#pragma once

#include <cstdint>

// Waits at least `milliseconds` while processing the events of the calling thread, so that the window
// stays alive; processes pending events at least once, also for 0. Sleeps in the event loop while idle.
// When the run is cancelled (the window was closed) it returns at once, also from a wait under way.
void PumpDelay(std::uint32_t milliseconds);
