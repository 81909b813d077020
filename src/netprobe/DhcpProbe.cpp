#include "netprobe/DhcpProbe.h"

#include "netprobe/UDPClient.h"
#include "netprobe/UDPListener.h"

#include <cstdint>

namespace {

constexpr auto LimitedBroadcast = "255.255.255.255";
constexpr std::uint16_t DhcpServerPort = 67;
constexpr std::uint16_t DhcpClientPort = 68;

} // namespace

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
