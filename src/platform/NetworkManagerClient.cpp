/*
 * Answers two questions about NetworkManager, each with a client object made for that one call.
 * For DHCP the interface name leads to a device, the device to its connection settings, and these
 * to the IPv4 method. A step that finds nothing leaves the answer empty instead of false, so
 * "unknown" never passes for "fixed address".
 */
#include "platform/NetworkManagerClient.h"

#include "app/RouterText.h"
#include "platform/NetworkManager.h"

namespace {

// The IPv4 method of a profile: "auto" is DHCP; the methods that give the interface a fixed or no
// address are not. Anything else cannot be told.
std::optional<bool> Ipv4MethodIsDhcp(const ConnectionSettings& settings) {
    const auto method = SettingText(settings, QStringLiteral("ipv4"), QStringLiteral("method"));
    if (!method) {
        return std::nullopt;
    }
    if (*method == QLatin1StringView("auto")) {
        return true;
    }
    for (const auto fixed : {QLatin1StringView("manual"), QLatin1StringView("link-local"),
                             QLatin1StringView("shared"), QLatin1StringView("disabled")}) {
        if (*method == fixed) {
            return false;
        }
    }
    return std::nullopt;
}

} // namespace

bool NetworkManagerReachable() {
    return NetworkManager().Reachable();
}

std::optional<bool> NetworkManagerUsesDhcp(const std::string& interfaceName) {
    NetworkManager networkManager;
    const auto device = networkManager.FindDeviceByInterface(FromSystemText(interfaceName));
    // Only a definite true goes on; any other answer about the device gives an empty result.
    if (!device || networkManager.DeviceManaged(*device) != true) {
        return std::nullopt;
    }
    std::optional<ConnectionSettings> settings;
    if (const auto profile = networkManager.ActiveConnectionProfile(*device)) {
        settings = networkManager.GetSettings(*profile);
    }
    // Reached without an active profile and also when the profile's settings could not be read;
    // the settings applied to the device then decide.
    if (!settings) {
        settings = networkManager.AppliedConnection(*device);
    }
    return settings ? Ipv4MethodIsDhcp(*settings) : std::nullopt;
}
