#pragma once

#include <string>

// How the switch of the adapter to DHCP ended.
enum class DhcpSwitchOutcome {
    // The adapter's profile takes its address from DHCP now and was activated again.
    Switched,
    // Nothing was changed, or not all of it: no adapter or profile to switch, NetworkManager not
    // reachable, or a call that failed for another reason than the two below.
    Failed,
    // The system did not allow this user the change of the profile or its activation.
    Denied,
    // The run was cancelled (the window closed) meanwhile.
    Cancelled,
};

struct DhcpSwitchResult {
    DhcpSwitchOutcome Outcome = DhcpSwitchOutcome::Failed;
    // For the log: how far it got, and the bus's error name where a call failed.
    std::string Detail;
};

// Lets the adapter named by the session's AdapterName take its address from DHCP: its connection's
// IPv4 method set to automatic, fixed DNS servers and gateway cleared, the connection activated
// again, then a wait of up to 20 s for the activation and an address. The change and the activation
// may make the desktop ask for an administrator's password first; each is asked for once.
DhcpSwitchResult SwitchAdapterToDhcp();
