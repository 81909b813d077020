#pragma once

#include "router/RouterCommandText.h"
#include "router/RouterPages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The router's web interface as the steps use it: each read and command waits its fixed time (the
// router's pages and commands, router/RouterPages.h and RouterCommands.h) and tells how it ended; none
// writes an error code. The commands go to the session's RouterUrl with its AdminPassword.
class RouterPort {
public:
    virtual ~RouterPort() = default;

    // The start page: true when the router accepted the password.
    virtual bool ProbeLogin(std::string_view url, std::string_view password) = 0;
    // The state page, in the detection's group and wait.
    virtual StateRead ReadRouterState(std::string_view url, std::string_view password) = 0;
    // The state page, in the connection type read's group and wait: the page when the router answered.
    virtual std::optional<std::string> ReadConnectionTypePage(std::string_view url,
                                                              std::string_view password) = 0;
    // The state page, in the network status check's group and wait.
    virtual StateRead ReadWanState(std::string_view url, std::string_view password) = 0;
    // The network page's WAN gateway and first DNS server, and the router's own WAN address (empty
    // where the page names none); all emptied first.
    virtual WanAddressRead ReadWanAddresses(std::string_view url, std::string_view password,
                                            std::string& gateway, std::string& dns, std::string& address) = 0;
    // The channels that the system information page names, at the session's RouterUrl.
    virtual ChannelRead ReadSupportedChannels(std::vector<std::string>& channels) = 0;
    // The three commands; true when the router took them. A command that cannot be built is not sent.
    virtual bool SendWanSettings(const WanSettingsForm& form) = 0;
    virtual bool SendWirelessSettings(const WirelessSettingsForm& form) = 0;
    // The restart, with the time the router takes to go down after it took the command.
    virtual bool SendReboot() = 0;
};
