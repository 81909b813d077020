#pragma once

#include <chrono>

// Waits until the socket reports one of `events` (poll's event bits) or the deadline passes. The wait
// never ends before the deadline by rounding, and an interrupted wait resumes for the time left.
// The events the socket reported (poll also reports errors unasked); 0 at the deadline, when the wait
// fails, and at once when the run is cancelled (also during the wait).
short WaitForSocket(int socket, short events, std::chrono::steady_clock::time_point deadline);
