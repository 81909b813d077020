#pragma once

#include "router/RouterCommandText.h"

// The commands that write the user's choices into the router and restart it, sent to the session's
// RouterUrl as "admin" with its AdminPassword. True when the router took the command (answered 200). A
// command that cannot be built (an unknown connection type, a value too long to send whole) is not
// sent: the result is false as well.

bool SendWanSettings(const WanSettingsForm& form);
bool SendWirelessSettings(const WirelessSettingsForm& form);
// After the router has taken the command it begins to restart: a further 5,000 ms wait.
bool SendReboot();

inline constexpr std::uint32_t RebootSettleMs = 5000;
