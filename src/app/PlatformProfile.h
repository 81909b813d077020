#pragma once

// What the wizard needs to know of the operating system. The names are those of the system the wizard
// came from; their meaning on Linux: IsNtFamily ("a system of the NT kind", where the link check
// through the packet driver is not used) is always true; IsVistaOrLater ("a system too new for the
// wizard to switch the adapter itself") is true when NetworkManager cannot be reached on the system
// bus, so that the user is asked to switch the adapter to DHCP.
struct PlatformProfile {
    bool IsNtFamily = true;
    bool IsVistaOrLater = false;
};

PlatformProfile ReadPlatformProfile();
