#pragma once

#include <optional>
#include <string>

// NetworkManager on the system bus. The bus is the one DBUS_SYSTEM_BUS_ADDRESS names, else the
// standard system bus socket; every call has a short time-out, so a missing or stuck service is a
// plain "not reachable".

// True when NetworkManager answers on the system bus.
bool NetworkManagerReachable();

// Whether the interface takes its address from DHCP according to NetworkManager (the IPv4 method of
// the connection active on it). Empty when NetworkManager is not reachable or does not manage it.
std::optional<bool> NetworkManagerUsesDhcp(const std::string& interfaceName);
