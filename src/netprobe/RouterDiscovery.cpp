#include "netprobe/RouterDiscovery.h"

#include "netprobe/UDPClient.h"

#include <array>
#include <cstdint>

namespace {

constexpr auto LimitedBroadcast = "255.255.255.255";
constexpr std::uint16_t DiscoveryPort = 9;
constexpr std::array<std::uint8_t, 2> DiscoveryQuery{'Q', 'D'};

} // namespace

bool DiscoverRouter(const std::string& interfaceName, Ipv4Bytes& routerAddress) {
    CUDPClient client;
    client.SetDestination(LimitedBroadcast);
    client.SetInterface(interfaceName);
    // A failed open or send shows as silence: Receive then finds nothing.
    client.Open(DiscoveryPort);
    client.SetPayload(DiscoveryQuery);
    client.Send(1);
    if (!client.Receive()) {
        return false;
    }
    client.GetReplySource(routerAddress);
    return true;
}
