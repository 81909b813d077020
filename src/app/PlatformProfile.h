#pragma once

// What the wizard needs to know of the operating system. On Linux the system is always of the NT kind
// (no packet-driver link check). IsVistaOrLater is set when the program cannot switch the network
// adapter to DHCP itself, so that the user is asked to do it.
struct PlatformProfile {
    bool IsNtFamily = true;
    bool IsVistaOrLater = false;
};

PlatformProfile ReadPlatformProfile();
