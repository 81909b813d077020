#include "netprobe/helper/DhcpJob.h"

#include "netprobe/helper/DhcpMessage.h"
#include "netprobe/helper/HelperSocket.h"
#include "netprobe/helper/PrivilegeDrop.h"

#include <arpa/inet.h>
#include <array>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>

namespace {

constexpr std::chrono::milliseconds AnswerWait{2000};
// Larger than any datagram an Ethernet adapter can deliver whole; a longer one is cut and passed over.
constexpr std::size_t ReceiveCapacity = 2048;

JobResult Unavailable(std::string_view step) {
    return SystemFailure(NetprobeStatus::Unavailable, step, errno);
}

// A datagram socket pinned to the adapter that may send to and receive broadcasts.
int OpenPinnedSocket(const std::string& adapter, std::string_view& failedStep) {
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        failedStep = "socket";
        return -1;
    }
    if (!SetIntOption(socket, SOL_SOCKET, SO_BROADCAST, 1)) {
        failedStep = "option";
    } else if (!PinToAdapter(socket, adapter)) {
        failedStep = "adapter";
    } else {
        return socket;
    }
    const int error = errno;
    OwnedSocket closing(socket);
    errno = error;
    return -1;
}

sockaddr_in Address(std::uint32_t networkOrderAddress, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = networkOrderAddress;
    return address;
}

} // namespace

JobResult RunDhcpJob(const DhcpProbeArguments& arguments) {
    std::string_view failedStep;
    // The listener is bound before the discover leaves, so that an offer that comes back at once is
    // heard too. The port is shared with the system's own DHCP client, which may hold it with address
    // reuse as well; a client that holds it alone makes the probe unavailable rather than pushed out.
    const OwnedSocket listener(OpenPinnedSocket(arguments.Adapter, failedStep));
    if (!listener.Valid()) {
        return Unavailable(failedStep);
    }
    if (!SetIntOption(listener.Get(), SOL_SOCKET, SO_REUSEADDR, 1)) {
        return Unavailable("option");
    }
    const sockaddr_in local = Address(htonl(INADDR_ANY), DhcpClientPort);
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return Unavailable("bind");
    }
    // Not bound: the system picks the sender's port at the send.
    const OwnedSocket sender(OpenPinnedSocket(arguments.Adapter, failedStep));
    if (!sender.Valid()) {
        return Unavailable(failedStep);
    }

    if (!DropPrivileges()) {
        return SystemFailure(NetprobeStatus::Failed, "privileges", errno);
    }
    std::uint32_t transactionId = 0;
    if (::getrandom(&transactionId, sizeof transactionId, 0) != static_cast<ssize_t>(sizeof transactionId)) {
        return SystemFailure(NetprobeStatus::Failed, "random", errno);
    }
    const auto discover = BuildDhcpDiscover(transactionId);
    const sockaddr_in servers = Address(htonl(INADDR_BROADCAST), DhcpServerPort);
    if (::sendto(sender.Get(), discover.data(), discover.size(), 0,
                 reinterpret_cast<const sockaddr*>(&servers),
                 sizeof servers) != static_cast<ssize_t>(discover.size())) {
        return SystemFailure(NetprobeStatus::NotSent, "send", errno);
    }

    // One deadline for the whole wait: datagrams that are not the offer never lengthen it.
    const auto deadline = std::chrono::steady_clock::now() + AnswerWait;
    std::array<std::uint8_t, ReceiveCapacity> buffer{};
    while (WaitUntilReadable(listener.Get(), deadline) != 0) {
        sockaddr_in source{};
        socklen_t sourceLength = sizeof source;
        const ssize_t length =
            ::recvfrom(listener.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                       reinterpret_cast<sockaddr*>(&source), &sourceLength);
        if (length <= 0 || static_cast<std::size_t>(length) > buffer.size() || source.sin_family != AF_INET) {
            continue;
        }
        const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(length));
        if (ReadDhcpAnswer(datagram, ntohs(source.sin_port), transactionId) == DhcpAnswer::Offer) {
            return {NetprobeStatus::Answered, "offer"};
        }
    }
    return {NetprobeStatus::NoAnswer, "silence"};
}
