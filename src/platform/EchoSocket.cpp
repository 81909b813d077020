#include "platform/EchoSocket.h"

#include "platform/EchoPacket.h"
#include "platform/HelperEchoSocket.h"
#include "platform/NetprobeHelper.h"
#include "platform/SocketWait.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Large enough for any IPv4 packet, so that nothing that arrives is cut before it is read.
constexpr std::size_t ReceiveCapacity = 65536;

std::uint16_t NextIdentifier() {
    static std::atomic<unsigned> created{0};
    const unsigned count = created.fetch_add(1, std::memory_order_relaxed);
    return static_cast<std::uint16_t>((static_cast<unsigned>(::getpid()) ^ (count * 0x9e37u)) & 0xffffu);
}

// Asks the system to queue the error reports about a datagram socket's requests (destination
// unreachable, time exceeded) on its error queue; without this it drops them. Not needed for a right
// outcome: without the reports an echo that cannot arrive ends when its wait is over instead of at the
// report, with the same outcome (no reply). So a failure is not fatal; the socket is only a last choice.
bool AskForErrorReports(int socket) {
    const int on = 1;
    return ::setsockopt(socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on) == 0;
}

// The ICMP datagram socket.
class DatagramEchoSocket final : public EchoSocket {
public:
    DatagramEchoSocket(int socket, bool errorReports)
        : socket_(socket), errorReports_(errorReports), identifier_(NextIdentifier()),
          buffer_(ReceiveCapacity) {}
    ~DatagramEchoSocket() override { ::close(socket_); }
    DatagramEchoSocket(const DatagramEchoSocket&) = delete;
    DatagramEchoSocket& operator=(const DatagramEchoSocket&) = delete;

    EchoSocketKind Kind() const override { return EchoSocketKind::Datagram; }

    // Whether a request that cannot arrive is reported before the wait is over: when the socket has
    // asked for the reports.
    bool ReportsErrors() const { return errorReports_; }

    EchoOutcome Echo(std::uint32_t target, std::span<const std::uint8_t> payload, std::uint8_t timeToLive,
                     std::uint8_t typeOfService, std::chrono::milliseconds timeout) override {
        if (!CanAnswerEcho(target)) {
            return EchoOutcome::NotSent;
        }
        ++sequence_;
        if (!SendRequest(target, payload, timeToLive, typeOfService)) {
            return EchoOutcome::NotSent;
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const short events = WaitForSocket(socket_, POLLIN, deadline);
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
        // The request goes out with the time to live and type of service asked for, or not at all: a
        // request with the system's own values would test another path. Reported as not sent.
        if (::setsockopt(socket_, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0 ||
            ::setsockopt(socket_, IPPROTO_IP, IP_TOS, &tos, sizeof tos) != 0) {
            return false;
        }
        // A datagram socket puts its own identifier in place of this one; the system keeps the rest.
        const std::vector<std::uint8_t> request = BuildEchoRequest(identifier_, sequence_, payload);
        sockaddr_in destination{};
        destination.sin_family = AF_INET;
        destination.sin_addr.s_addr = target;
        const ssize_t sent = ::sendto(socket_, request.data(), request.size(), MSG_DONTWAIT,
                                      reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
        return sent == static_cast<ssize_t>(request.size());
    }

    // Reads one message of the socket's ordinary queue.
    EchoAnswer ReadAnswer(std::uint32_t target) {
        sockaddr_in source{};
        socklen_t sourceLength = sizeof source;
        const ssize_t count = ::recvfrom(socket_, buffer_.data(), buffer_.size(), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (count <= 0) {
            return EchoAnswer::Unrelated;
        }
        const std::span<const std::uint8_t> bytes(buffer_.data(), static_cast<std::size_t>(count));
        if (sourceLength < sizeof source || source.sin_family != AF_INET) {
            return EchoAnswer::Unrelated;
        }
        return ReadDatagramAnswer(bytes, source.sin_addr.s_addr, target, sequence_);
    }

    // Empties the socket's error queue, where a datagram socket finds the error reports about its
    // requests, and clears a pending socket error so that the wait does not wake up for it again.
    EchoAnswer ReadErrors(std::uint32_t target) {
        EchoAnswer result = EchoAnswer::Unrelated;
        for (;;) {
            sockaddr_in requestDestination{};
            iovec data{buffer_.data(), buffer_.size()};
            alignas(cmsghdr)
                std::uint8_t control[CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in))];
            msghdr message{};
            message.msg_name = &requestDestination;
            message.msg_namelen = sizeof requestDestination;
            message.msg_iov = &data;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t count = ::recvmsg(socket_, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
            if (count < 0) {
                break;
            }
            const std::span<const std::uint8_t> quoted(buffer_.data(), static_cast<std::size_t>(count));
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
                                      sequence_) == EchoAnswer::Unreachable) {
                    result = EchoAnswer::Unreachable;
                }
            }
        }
        // Reading the pending error clears it; when the read fails there is nothing to clear, and the
        // reports above stand either way.
        int pending = 0;
        socklen_t pendingLength = sizeof pending;
        static_cast<void>(::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &pending, &pendingLength));
        return result;
    }

    int socket_;
    bool errorReports_;
    std::uint16_t identifier_;
    std::uint16_t sequence_ = 0;
    std::vector<std::uint8_t> buffer_;
};

std::unique_ptr<DatagramEchoSocket> OpenDatagramEchoSocket() {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket < 0) {
        return nullptr;
    }
    return std::make_unique<DatagramEchoSocket>(socket, AskForErrorReports(socket));
}

} // namespace

std::unique_ptr<EchoSocket> OpenEchoSocket(EchoSocketKind kind) {
    if (kind == EchoSocketKind::Datagram) {
        return OpenDatagramEchoSocket();
    }
    if (FindNetprobeHelper().empty()) {
        return nullptr;
    }
    return std::make_unique<HelperEchoSocket>();
}

std::unique_ptr<EchoSocket> OpenEchoSocket() {
    auto datagram = OpenDatagramEchoSocket();
    if (datagram && datagram->ReportsErrors()) {
        return datagram;
    }
    // A datagram socket without error reports waits out every echo that cannot arrive: the helper,
    // where it is found, is taken in its place; else that datagram socket still pings.
    if (auto helper = OpenEchoSocket(EchoSocketKind::Helper)) {
        return helper;
    }
    return datagram;
}
