#include "app/PlatformProfile.h"

PlatformProfile ReadPlatformProfile() {
    // Whether the adapter can be switched to DHCP by the program is learnt with the network switching
    // support; until then the profile says the program can.
    return PlatformProfile{};
}
