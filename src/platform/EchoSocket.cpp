#include "platform/EchoSocket.h"

#include "platform/EchoPacket.h"
#include "platform/SocketWait.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Large enough for any IPv4 packet, so that nothing that arrives is cut before it is read.
constexpr std::size_t ReceiveCapacity = 65536;

// Whether an echo to the address could ever be answered by that address: not "this network" (0/8),
// not multicast, not the reserved block up to and including the all-ones broadcast address.
bool CanAnswer(std::uint32_t target) {
    const std::uint32_t first = ntohl(target) >> 24;
    return first != 0 && first < 224;
}

std::uint16_t NextIdentifier() {
    static std::atomic<unsigned> created{0};
    const unsigned count = created.fetch_add(1, std::memory_order_relaxed);
    return static_cast<std::uint16_t>((static_cast<unsigned>(::getpid()) ^ (count * 0x9e37u)) & 0xffffu);
}

class LinuxEchoSocket final : public EchoSocket {
public:
    LinuxEchoSocket(int socket, EchoSocketKind kind)
        : m_socket(socket), m_kind(kind), m_identifier(NextIdentifier()), m_buffer(ReceiveCapacity) {}
    ~LinuxEchoSocket() override { ::close(m_socket); }
    LinuxEchoSocket(const LinuxEchoSocket&) = delete;
    LinuxEchoSocket& operator=(const LinuxEchoSocket&) = delete;

    EchoSocketKind Kind() const override { return m_kind; }

    EchoOutcome Echo(std::uint32_t target, std::span<const std::uint8_t> payload, std::uint8_t timeToLive,
                     std::uint8_t typeOfService, std::chrono::milliseconds timeout) override {
        if (!CanAnswer(target)) {
            return EchoOutcome::NotSent;
        }
        ++m_sequence;
        if (!SendRequest(target, payload, timeToLive, typeOfService)) {
            return EchoOutcome::NotSent;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const short events = WaitForSocket(m_socket, POLLIN, deadline);
            if (events == 0 || (events & POLLNVAL) != 0) {
                return EchoOutcome::NoReply;
            }
            if ((events & POLLERR) != 0 && ReadErrors(target) == EchoAnswer::Unreachable) {
                return EchoOutcome::Unreachable;
            }
            if ((events & POLLIN) != 0) {
                switch (ReadAnswer(target)) {
                case EchoAnswer::Reply:
                    return EchoOutcome::Reply;
                case EchoAnswer::Unreachable:
                    return EchoOutcome::Unreachable;
                case EchoAnswer::Unrelated:
                    break;
                }
            }
        }
    }

private:
    bool SendRequest(std::uint32_t target, std::span<const std::uint8_t> payload, std::uint8_t timeToLive,
                     std::uint8_t typeOfService) {
        const int ttl = timeToLive;
        const int tos = typeOfService;
        if (::setsockopt(m_socket, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0 ||
            ::setsockopt(m_socket, IPPROTO_IP, IP_TOS, &tos, sizeof tos) != 0) {
            return false;
        }
        // A datagram socket puts its own identifier in place of this one; the system keeps the rest.
        const std::vector<std::uint8_t> request = BuildEchoRequest(m_identifier, m_sequence, payload);
        sockaddr_in destination{};
        destination.sin_family = AF_INET;
        destination.sin_addr.s_addr = target;
        const ssize_t sent = ::sendto(m_socket, request.data(), request.size(), MSG_DONTWAIT,
                                      reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
        return sent == static_cast<ssize_t>(request.size());
    }

    // Reads one message of the socket's ordinary queue.
    EchoAnswer ReadAnswer(std::uint32_t target) {
        sockaddr_in source{};
        socklen_t sourceLength = sizeof source;
        const ssize_t count = ::recvfrom(m_socket, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (count <= 0) {
            return EchoAnswer::Unrelated;
        }
        const std::span<const std::uint8_t> bytes(m_buffer.data(), static_cast<std::size_t>(count));
        if (m_kind == EchoSocketKind::Raw) {
            return ReadRawAnswer(bytes, target, m_identifier, m_sequence);
        }
        if (sourceLength < sizeof source || source.sin_family != AF_INET) {
            return EchoAnswer::Unrelated;
        }
        return ReadDatagramAnswer(bytes, source.sin_addr.s_addr, target, m_sequence);
    }

    // Empties the socket's error queue, where a datagram socket finds the error reports about its
    // requests, and clears a pending socket error so that the wait does not wake up for it again.
    EchoAnswer ReadErrors(std::uint32_t target) {
        EchoAnswer result = EchoAnswer::Unrelated;
        for (;;) {
            sockaddr_in requestDestination{};
            iovec data{m_buffer.data(), m_buffer.size()};
            alignas(cmsghdr)
                std::uint8_t control[CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in))];
            msghdr message{};
            message.msg_name = &requestDestination;
            message.msg_namelen = sizeof requestDestination;
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t count = ::recvmsg(m_socket, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
            if (count < 0) {
                break;
            }
            if (m_kind != EchoSocketKind::Datagram) {
                continue;
            }
            const std::span<const std::uint8_t> quoted(m_buffer.data(), static_cast<std::size_t>(count));
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
                 header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_RECVERR ||
                    header->cmsg_len < CMSG_LEN(sizeof(sock_extended_err))) {
                    continue;
                }
                sock_extended_err error{};
                std::memcpy(&error, CMSG_DATA(header), sizeof error);
                if (error.ee_origin == SO_EE_ORIGIN_ICMP &&
                    ReadDatagramError(error.ee_type, requestDestination.sin_addr.s_addr, quoted, target,
                                      m_sequence) == EchoAnswer::Unreachable) {
                    result = EchoAnswer::Unreachable;
                }
            }
        }
        int pending = 0;
        socklen_t pendingLength = sizeof pending;
        ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &pending, &pendingLength);
        return result;
    }

    int m_socket;
    EchoSocketKind m_kind;
    std::uint16_t m_identifier;
    std::uint16_t m_sequence = 0;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace

std::unique_ptr<EchoSocket> OpenEchoSocket(EchoSocketKind kind) {
    const int type = kind == EchoSocketKind::Datagram ? SOCK_DGRAM : SOCK_RAW;
    const int socket = ::socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket < 0) {
        return nullptr;
    }
    if (kind == EchoSocketKind::Datagram) {
        // Error reports about the requests (destination unreachable) arrive on the error queue.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    } else {
        // A raw socket sees all ICMP traffic of the host; let through only what can answer an echo.
        icmp_filter filter{};
        filter.data = ~((1U << ICMP_ECHOREPLY) | (1U << ICMP_DEST_UNREACH) | (1U << ICMP_TIME_EXCEEDED));
        ::setsockopt(socket, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
    }
    return std::make_unique<LinuxEchoSocket>(socket, kind);
}

std::unique_ptr<EchoSocket> OpenEchoSocket() {
    if (auto datagram = OpenEchoSocket(EchoSocketKind::Datagram)) {
        return datagram;
    }
    return OpenEchoSocket(EchoSocketKind::Raw);
}
