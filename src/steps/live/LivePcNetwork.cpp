/*
 * Answers the steps' questions about the PC's network by calling the netprobe functions and
 * turning their success flags and output parameters into optionals, a plain bool or the result
 * passed on unchanged. No state is kept between calls.
 */
#include "steps/live/LivePcNetwork.h"

#include "netprobe/DhcpProbe.h"
#include "netprobe/MyIPConfig.h"
#include "netprobe/PacketDriver.h"
#include "netprobe/RouterDiscovery.h"

std::optional<AdapterReading> LivePcNetwork::WaitForAddress(std::uint16_t tries) {
    CMyIPConfig ipConfig;
    AdapterReading adapter;
    // The wait fills only the address; the other fields are taken from the same object after it
    // succeeded.
    if (!ipConfig.WaitForAddress(tries, &adapter.Address)) {
        return std::nullopt;
    }
    adapter.Name = ipConfig.GetAdapterName();
    adapter.Gateway = ipConfig.GetGateway();
    adapter.PrefixLength = ipConfig.GetPrefixLength();
    adapter.Dhcp = ipConfig.DhcpEnabled != 0;
    return adapter;
}

// The adapter is closed again whenever the list could be read, whatever happened after.
bool LivePcNetwork::FirstAdapterLinkUp() {
    if (!ListPacketAdapters()) {
        return false;
    }
    bool linkUp = false;
    // A failed open leaves linkUp false and still reaches the close below, so both paths end
    // alike.
    if (OpenPacketAdapter(0)) {
        // The link flag decides, not whether the query itself succeeded.
        QueryLinkUp(0, linkUp);
    }
    ClosePacketAdapter(0);
    return linkUp;
}

std::optional<Ipv4Bytes> LivePcNetwork::DiscoverRouter(const std::string& adapterName,
                                                       const DiscoverySubnet& subnet) {
    Ipv4Bytes router{};
    if (!::DiscoverRouter(adapterName, subnet, router)) {
        return std::nullopt;
    }
    return router;
}

HelperResult LivePcNetwork::ProbeDhcpServer(const std::string& adapterName) {
    return ::ProbeDhcpServer(adapterName);
}

PingResult LivePcNetwork::Ping(const std::string& address, int attempts) {
    return ::Ping(address, attempts);
}
