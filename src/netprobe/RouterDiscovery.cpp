/*
 * Broadcasts one query and feeds the source of each non-empty datagram to DiscoveryAnswers until
 * the gateway has answered or the time is up. CUDPClient does the socket work and also ends the
 * wait on cancellation.
 */
#include "netprobe/RouterDiscovery.h"

#include "netprobe/UDPClient.h"
#include "platform/RunCancellation.h"

#include <array>
#include <chrono>
#include <cstdint>

namespace {

constexpr auto LimitedBroadcast = "255.255.255.255";
constexpr std::uint16_t DiscoveryPort = 9;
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
    // Set once, outside the loop, so datagrams that do not count cannot prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + DiscoveryWait;
    DiscoveryAnswers answers(subnet);
    for (;;) {
        const CUDPClient::Reception reception = client.ReceiveUntil(deadline);
        if (reception == CUDPClient::Reception::Over) {
            break;
        }
        if (reception == CUDPClient::Reception::EmptyDatagram) {
            // An empty datagram leaves the reply source unchanged; going on to Offer would judge
            // the previous sender again.
            continue;
        }
        Ipv4Bytes source{};
        client.GetReplySource(source);
        if (answers.Offer(source)) {
            break;
        }
    }
    const std::optional<Ipv4Bytes> router = answers.Chosen();
    // Cancellation also ends the wait, so it is tested again here and an answer noted before it is
    // dropped.
    if (!router || RunCancelled()) {
        return false;
    }
    routerAddress = *router;
    return true;
}
