/*
 * Passes each page read and command of the steps to the router function that does the work, and
 * hands its result back unchanged. Most methods share their name with that function, so the
 * leading :: is what keeps them from calling themselves.
 */
#include "steps/live/LiveRouter.h"

#include "router/RouterCommands.h"

bool LiveRouter::ProbeLogin(std::string_view url, std::string_view password) {
    return ::ProbeLogin(url, password);
}

StateRead LiveRouter::ReadRouterState(std::string_view url, std::string_view password) {
    return ::ReadRouterState(url, password);
}

std::optional<std::string> LiveRouter::ReadConnectionTypePage(std::string_view url,
                                                              std::string_view password) {
    // The request group and wait are chosen here, so this read of the state page keeps the
    // connection type's own timing, apart from the detection's and the status check's.
    return ReadStatePage(RequestGroup::ConnectionType, url, password, ConnectionTypeWaitMs);
}

StateRead LiveRouter::ReadWanState(std::string_view url, std::string_view password) {
    return ::ReadWanState(url, password);
}

WanAddressRead LiveRouter::ReadWanAddresses(std::string_view url, std::string_view password,
                                            std::string& gateway, std::string& dns, std::string& address) {
    return ::ReadWanAddresses(url, password, gateway, dns, address);
}

ChannelRead LiveRouter::ReadSupportedChannels(std::vector<std::string>& channels) {
    return ::ReadSupportedChannels(channels);
}

bool LiveRouter::SendWanSettings(const WanSettingsForm& form) {
    return ::SendWanSettings(form);
}

bool LiveRouter::SendWirelessSettings(const WirelessSettingsForm& form) {
    return ::SendWirelessSettings(form);
}

bool LiveRouter::SendReboot() {
    return ::SendReboot();
}
