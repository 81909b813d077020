#include "app/PlatformProfile.h"

#include "platform/NetworkManagerClient.h"

PlatformProfile ReadPlatformProfile() {
    PlatformProfile profile;
    profile.IsNtFamily = true;
    // The program switches the adapter to DHCP through NetworkManager; without it the user is asked
    // to do that.
    profile.IsVistaOrLater = !NetworkManagerReachable();
    return profile;
}
