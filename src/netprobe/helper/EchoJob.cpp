#include "netprobe/helper/EchoJob.h"

#include "netprobe/helper/HelperSocket.h"
#include "netprobe/helper/PrivilegeDrop.h"
#include "platform/EchoPacket.h"

#include <array>
#include <cerrno>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <vector>

namespace {

// The sequence number of the one request.
constexpr std::uint16_t Sequence = 1;
// Large enough for any IPv4 packet, so that nothing that arrives is cut before it is read.
constexpr std::size_t ReceiveCapacity = 65536;

// A raw socket sees all ICMP traffic of the host; the filter lets through only the kinds of message
// that can answer an echo. Every packet is checked for its source, identifier and sequence number all
// the same, so a socket without the filter gives the same outcome.
void FilterTraffic(int socket) {
    icmp_filter filter{};
    filter.data = ~((1U << ICMP_ECHOREPLY) | (1U << ICMP_DEST_UNREACH) | (1U << ICMP_TIME_EXCEEDED));
    static_cast<void>(::setsockopt(socket, SOL_RAW, ICMP_FILTER, &filter, sizeof filter));
}

// Empties the error queue and clears a pending socket error, so that the wait does not wake for them
// again. A raw socket reads the error reports of routers as ordinary traffic.
void ClearErrors(int socket, std::span<std::uint8_t> buffer) {
    for (;;) {
        iovec data{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        if (::recvmsg(socket, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) {
            break;
        }
    }
    int pending = 0;
    socklen_t pendingLength = sizeof pending;
    static_cast<void>(::getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &pendingLength));
}

std::string Microseconds(std::chrono::steady_clock::time_point since) {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since)
            .count());
}

} // namespace

JobResult RunEchoJob(const EchoArguments& arguments) {
    const OwnedSocket socket(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (!socket.Valid()) {
        return SystemFailure(NetprobeStatus::Unavailable, "socket", errno);
    }
    FilterTraffic(socket.Get());
    // The request goes out with the time to live and type of service asked for, or not at all: a
    // request with the system's own values would test another path.
    if (!SetIntOption(socket.Get(), IPPROTO_IP, IP_TTL, arguments.TimeToLive) ||
        !SetIntOption(socket.Get(), IPPROTO_IP, IP_TOS, arguments.TypeOfService)) {
        return SystemFailure(NetprobeStatus::Unavailable, "option", errno);
    }

    if (!DropPrivileges()) {
        return SystemFailure(NetprobeStatus::Failed, "privileges", errno);
    }
    std::uint16_t identifier = 0;
    if (::getrandom(&identifier, sizeof identifier, 0) != static_cast<ssize_t>(sizeof identifier)) {
        return SystemFailure(NetprobeStatus::Failed, "random", errno);
    }
    const std::span<const std::uint8_t> payload(reinterpret_cast<const std::uint8_t*>(EchoPayloadText.data()),
                                                EchoPayloadText.size());
    const std::vector<std::uint8_t> request = BuildEchoRequest(identifier, Sequence, payload);
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = arguments.Target;
    const auto sent = std::chrono::steady_clock::now();
    if (::sendto(socket.Get(), request.data(), request.size(), 0,
                 reinterpret_cast<const sockaddr*>(&destination),
                 sizeof destination) != static_cast<ssize_t>(request.size())) {
        return SystemFailure(NetprobeStatus::NotSent, "send", errno);
    }

    const auto deadline = sent + arguments.Timeout;
    std::vector<std::uint8_t> buffer(ReceiveCapacity);
    for (;;) {
        const short events = WaitUntilReadable(socket.Get(), deadline);
        if (events == 0) {
            return {NetprobeStatus::NoAnswer, "silence"};
        }
        if ((events & POLLERR) != 0) {
            ClearErrors(socket.Get(), buffer);
        }
        if ((events & POLLIN) == 0) {
            continue;
        }
        const ssize_t length = ::recv(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (length <= 0) {
            continue;
        }
        const std::span<const std::uint8_t> packet(buffer.data(), static_cast<std::size_t>(length));
        switch (ReadRawAnswer(packet, arguments.Target, identifier, Sequence)) {
        case EchoAnswer::Reply:
            return {NetprobeStatus::Answered, "reply " + Microseconds(sent)};
        case EchoAnswer::Unreachable:
            return {NetprobeStatus::Unreachable, "unreachable " + Microseconds(sent)};
        case EchoAnswer::Unrelated:
            break;
        }
    }
}
