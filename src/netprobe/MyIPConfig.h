#pragma once

#include "app/SessionState.h"

#include <cstdint>
#include <string>

// The PC's network adapter that the wizard works with: the first interface (in the system's order,
// loopback left out) that has an IPv4 address. A short-lived object of the operation that needs it.
class CMyIPConfig {
public:
    // Reads the interface table once. True when an interface with an address was found.
    bool ReadIPConfig();
    // Calls ReadIPConfig until it succeeds, at most `tries` times (at least once), waiting 1000 ms
    // after each failed try while the window stays alive; no more tries once the run is cancelled. On success
    // the chosen address is written to `address` when one is given.
    bool WaitForAddress(std::uint16_t tries, Ipv4Bytes* address = nullptr);
    // The chosen interface's name ("eth0", "enp3s0", …).
    std::string GetAdapterName() const;
    // The chosen interface's first default gateway, as four bytes.
    Ipv4Bytes GetGateway() const;
    // The prefix length of the chosen interface's address (its subnet), 0 to 32.
    int GetPrefixLength() const;

    // 1 when the chosen interface takes its address from DHCP.
    std::uint8_t DhcpEnabled = 0;

private:
    std::string adapterName_;
    std::string addressText_;
    std::string gatewayText_;
    int prefixLength_ = 0;
};
