// netprobe-dhcp-peer: another host's DHCP traffic towards the probe, started in rtr of the simulated
// home network for the tests.
//
//   netprobe-dhcp-peer ADAPTER forge   listens on UDP port 67 for the probe's discover; once it came,
//                                      broadcasts to UDP port 68, every 100 ms for 6 s, replies that
//                                      a probe must not take for an offer to it: an ACK, a NAK, a
//                                      request, an offer to another transaction, an offer whose
//                                      options are cut, an offer from port 1067, a few bytes of noise
//   netprobe-dhcp-peer ADAPTER answer  the same, and after the first round a true offer to the
//                                      discover from port 67
//   netprobe-dhcp-peer ADAPTER flood   broadcasts noise and offers to a fixed transaction from port
//                                      1068 to UDP port 68, every 100 ms for 6 s, without waiting for
//                                      anything (a DHCP server may hold port 67 meanwhile)
//
// Prints "OK" once it listens (or, for flood, is about to send), "discover" when the probe's discover
// came, and "done ROUNDS" at the end. Exit status 2 for a bad command line, 1 when a socket fails.
#include "DhcpReplyBytes.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr std::uint16_t ServerPort = 67;
constexpr std::uint16_t ClientPort = 68;
constexpr std::uint16_t OtherPort = 1067;
constexpr std::uint16_t FloodPort = 1068;

int Fail(const char* what) {
    std::fprintf(stderr, "netprobe-dhcp-peer: %s: %s\n", what, std::strerror(errno));
    return 1;
}

// A broadcast socket pinned to the adapter and bound to the port.
int OpenSocket(const char* adapter, std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) {
        return -1;
    }
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, adapter,
                     static_cast<socklen_t>(std::strlen(adapter) + 1)) != 0 ||
        ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

Bytes Message(std::uint32_t transaction, std::uint8_t type, std::uint8_t op = 2) {
    return dhcptest::DhcpReply(transaction, {53, 1, type, 54, 4, 192, 168, 0, 1, 51, 4, 0, 0, 2, 88, 255},
                               op);
}

void Broadcast(int socket, const Bytes& datagram) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(ClientPort);
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    ::sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// Waits for a DHCP discover on the server port; its transaction id.
bool AwaitDiscover(int socket, std::uint32_t& transaction) {
    std::vector<std::uint8_t> buffer(2048);
    for (;;) {
        const ssize_t count = ::recv(socket, buffer.data(), buffer.size(), 0);
        if (count < 0 && errno != EINTR) {
            return false;
        }
        if (count >= 243 && buffer[0] == 1 && buffer[240] == 53 && buffer[242] == 1) {
            transaction = (static_cast<std::uint32_t>(buffer[4]) << 24) |
                          (static_cast<std::uint32_t>(buffer[5]) << 16) |
                          (static_cast<std::uint32_t>(buffer[6]) << 8) | buffer[7];
            return true;
        }
    }
}

int Run(const char* adapter, const std::string& mode) {
    const bool flood = mode == "flood";
    const int server = OpenSocket(adapter, flood ? FloodPort : ServerPort);
    const int other = OpenSocket(adapter, OtherPort);
    if (server < 0 || other < 0) {
        return Fail("socket");
    }
    std::printf("OK\n");
    std::fflush(stdout);
    std::uint32_t transaction = 0x02930293;
    if (!flood) {
        if (!AwaitDiscover(server, transaction)) {
            return Fail("recv");
        }
        std::printf("discover\n");
        std::fflush(stdout);
    }
    const Bytes noise{'n', 'o', 't', ' ', 'd', 'h', 'c', 'p'};
    const std::vector<Bytes> strays{
        Message(transaction, 5),                      // ACK
        Message(transaction, 6),                      // NAK
        Message(transaction, 2, 1),                   // a request carrying type OFFER
        Message(transaction ^ 1, 2),                  // an offer to another transaction
        dhcptest::DhcpReply(transaction, {53, 1, 2}), // an offer whose options never end
        noise,
    };
    int rounds = 0;
    const auto end = std::chrono::steady_clock::now() + 6s;
    while (std::chrono::steady_clock::now() < end) {
        for (const Bytes& stray : strays) {
            Broadcast(server, stray);
        }
        Broadcast(other, Message(transaction, 2));
        if (mode == "answer" && rounds == 0) {
            Broadcast(server, Message(transaction, 2));
        }
        ++rounds;
        std::this_thread::sleep_for(100ms);
    }
    std::printf("done %d\n", rounds);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::strcmp(argv[2], "forge") == 0 || std::strcmp(argv[2], "answer") == 0 ||
                      std::strcmp(argv[2], "flood") == 0)) {
        return Run(argv[1], argv[2]);
    }
    std::fprintf(stderr, "usage: netprobe-dhcp-peer ADAPTER forge|answer|flood\n");
    return 2;
}
