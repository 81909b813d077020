#pragma once

#include "steps/PcNetworkPort.h"

// The PC's network through the adapter read, the packet driver's link check, the discovery, the
// privileged helper's DHCP probe and the echo socket (netprobe/).
class LivePcNetwork final : public PcNetworkPort {
public:
    std::optional<AdapterReading> WaitForAddress(std::uint16_t tries) override;
    bool FirstAdapterLinkUp() override;
    std::optional<Ipv4Bytes> DiscoverRouter(const std::string& adapterName,
                                            const DiscoverySubnet& subnet) override;
    HelperResult ProbeDhcpServer(const std::string& adapterName) override;
    PingResult Ping(const std::string& address, int attempts) override;
};
