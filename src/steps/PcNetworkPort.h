#pragma once

#include "app/SessionState.h"
#include "netprobe/DiscoveryAnswers.h"
#include "netprobe/ICMP.h"
#include "platform/NetprobeHelper.h"

#include <cstdint>
#include <optional>
#include <string>

// The PC's adapter as the adapter read found it.
struct AdapterReading {
    std::string Name;
    Ipv4Bytes Address{};
    // The first default gateway; 0.0.0.0 when there is none.
    Ipv4Bytes Gateway{};
    int PrefixLength = 0;
    // Whether the adapter takes its address from DHCP.
    bool Dhcp = false;
};

// The PC's side of the network: the probes of the detection and the pings. Each waits as its kind of
// probe does (the adapter read 1000 ms after each failed try, the discovery 1 s, the DHCP probe 2 s, a
// ping up to 1000 ms per attempt and 300 ms after each unanswered one), keeps the window alive meanwhile
// and ends at once when the run is cancelled.
class PcNetworkPort {
public:
    virtual ~PcNetworkPort() = default;

    // The first adapter with an IPv4 address, read up to `tries` times; nothing when none had one.
    virtual std::optional<AdapterReading> WaitForAddress(std::uint16_t tries) = 0;
    // Whether the packet driver's first adapter has a link; false when the adapters cannot be read.
    virtual bool FirstAdapterLinkUp() = 0;
    // The router's address from the answers to the discovery on the adapter; nothing without one.
    virtual std::optional<Ipv4Bytes> DiscoverRouter(const std::string& adapterName,
                                                    const DiscoverySubnet& subnet) = 0;
    // The DHCP probe on the adapter, through the privileged helper.
    virtual HelperResult ProbeDhcpServer(const std::string& adapterName) = 0;
    // Up to `attempts` echo requests to the dotted address, until one is answered.
    virtual PingResult Ping(const std::string& address, int attempts) = 0;
};
