// netprobe-capture: what arrives at a host of the simulated home network, for the tests to read.
//
//   netprobe-capture udp PORT   every datagram to UDP port PORT (any address, broadcasts included):
//                               "udp from=<address> to=<destination address> data=<hex>"
//   netprobe-capture icmp       every ICMP echo request that arrives:
//                               "icmp from=<address> to=<address> ttl=<n> tos=<n> data=<hex>"
//
// Prints "OK" once it listens, then one line per arrival, flushed at once. It answers nothing and
// runs until it is terminated. Exit status 2 for a bad command line, 1 when it cannot listen.
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

std::string Hex(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(Digits[bytes[i] >> 4]);
        text.push_back(Digits[bytes[i] & 0x0f]);
    }
    return text;
}

std::string AddressText(const void* address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, address, text, sizeof text);
    return text;
}

int Fail(const char* what) {
    std::fprintf(stderr, "netprobe-capture: %s: %s\n", what, std::strerror(errno));
    return 1;
}

int CaptureUdp(std::uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (socket < 0) {
        return Fail("socket");
    }
    const int on = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(socket, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return Fail("bind");
    }
    std::printf("OK\n");
    std::fflush(stdout);
    std::vector<std::uint8_t> buffer(65536);
    for (;;) {
        sockaddr_in from{};
        iovec data{buffer.data(), buffer.size()};
        alignas(cmsghdr) std::uint8_t control[CMSG_SPACE(sizeof(in_pktinfo))];
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t count = ::recvmsg(socket, &message, 0);
        if (count < 0) {
            continue;
        }
        std::string destination = "?";
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
             header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(header), sizeof info);
                destination = AddressText(&info.ipi_addr);
            }
        }
        std::printf("udp from=%s to=%s data=%s\n", AddressText(&from.sin_addr).c_str(), destination.c_str(),
                    Hex(buffer.data(), static_cast<std::size_t>(count)).c_str());
        std::fflush(stdout);
    }
}

int CaptureIcmp() {
    const int socket = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (socket < 0) {
        return Fail("socket");
    }
    std::printf("OK\n");
    std::fflush(stdout);
    std::vector<std::uint8_t> packet(65536);
    for (;;) {
        const ssize_t count = ::recv(socket, packet.data(), packet.size(), 0);
        if (count < 20) {
            continue;
        }
        const auto length = static_cast<std::size_t>(count);
        const std::size_t header = static_cast<std::size_t>(packet[0] & 0x0f) * 4;
        // Echo requests only (type 8), with the 8-byte ICMP header before their data.
        if (header < 20 || length < header + 8 || packet[header] != 8) {
            continue;
        }
        std::printf("icmp from=%s to=%s ttl=%u tos=%u data=%s\n", AddressText(packet.data() + 12).c_str(),
                    AddressText(packet.data() + 16).c_str(), packet[8], packet[1],
                    Hex(packet.data() + header + 8, length - header - 8).c_str());
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "udp") == 0) {
        char* end = nullptr;
        const long port = std::strtol(argv[2], &end, 10);
        if (end != argv[2] && *end == '\0' && port > 0 && port < 65536) {
            return CaptureUdp(static_cast<std::uint16_t>(port));
        }
    } else if (argc == 2 && std::strcmp(argv[1], "icmp") == 0) {
        return CaptureIcmp();
    }
    std::fprintf(stderr, "usage: netprobe-capture udp PORT | netprobe-capture icmp\n");
    return 2;
}
