/*
 * Declares the router port of a real run, which has no data members of its own. Reads that take a
 * URL and password work on what the caller passes, while the channel read and the commands take
 * neither, so the session must hold the router's URL before they are called.
 */
#pragma once

#include "steps/RouterPort.h"

// The router through its pages and commands (router/).
class LiveRouter final : public RouterPort {
public:
    bool ProbeLogin(std::string_view url, std::string_view password) override;
    StateRead ReadRouterState(std::string_view url, std::string_view password) override;
    std::optional<std::string> ReadConnectionTypePage(std::string_view url,
                                                      std::string_view password) override;
    StateRead ReadWanState(std::string_view url, std::string_view password) override;
    WanAddressRead ReadWanAddresses(std::string_view url, std::string_view password, std::string& gateway,
                                    std::string& dns, std::string& address) override;
    ChannelRead ReadSupportedChannels(std::vector<std::string>& channels) override;
    bool SendWanSettings(const WanSettingsForm& form) override;
    bool SendWirelessSettings(const WirelessSettingsForm& form) override;
    bool SendReboot() override;
};
