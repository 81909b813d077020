#include "netprobe/RouterDiscovery.h"

#include "netprobe/UDPClient.h"
#include "netprobe/UDPListener.h"
#include "platform/RunCancellation.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace {

constexpr auto LimitedBroadcast = "255.255.255.255";
constexpr std::uint16_t DiscoveryPort = 9;
constexpr std::uint16_t DhcpServerPort = 67;
constexpr std::uint16_t DhcpClientPort = 68;
constexpr std::array<std::uint8_t, 2> DiscoveryQuery{'Q', 'D'};
// How long the discovery listens for answers.
constexpr std::chrono::milliseconds DiscoveryWait{1000};

} // namespace

bool DiscoverRouter(const std::string& interfaceName, const DiscoverySubnet& subnet,
                    Ipv4Bytes& routerAddress) {
    if (RunCancelled()) {
        return false;
    }
    CUDPClient client;
    client.SetDestination(LimitedBroadcast);
    client.SetInterface(interfaceName);
    // A failed open or send shows as silence: nothing arrives then.
    client.Open(DiscoveryPort);
    client.SetPayload(DiscoveryQuery);
    client.Send(1);
    const auto deadline = std::chrono::steady_clock::now() + DiscoveryWait;
    DiscoveryAnswers answers(subnet);
    for (;;) {
        const CUDPClient::Reception reception = client.ReceiveUntil(deadline);
        if (reception == CUDPClient::Reception::Over) {
            break;
        }
        if (reception == CUDPClient::Reception::EmptyDatagram) {
            continue;
        }
        Ipv4Bytes source{};
        client.GetReplySource(source);
        if (answers.Offer(source)) {
            break;
        }
    }
    const std::optional<Ipv4Bytes> router = answers.Chosen();
    if (!router || RunCancelled()) {
        return false;
    }
    routerAddress = *router;
    return true;
}

bool ProbeDhcpServer(const std::string& interfaceName) {
    // The listener is open before the discover leaves, so that an answer that comes back at once is
    // heard too. A listener that could not open hears nothing.
    CUDPListener listener;
    listener.SetInterface(interfaceName);
    listener.Open(DhcpClientPort);
    bool answered = false;
    {
        CUDPClient client;
        client.SetDestination(LimitedBroadcast);
        client.SetInterface(interfaceName);
        client.Open(DhcpServerPort);
        client.BuildDhcpDiscover();
        client.Send(1);
        answered = listener.Receive();
    }
    listener.Close();
    return answered;
}
