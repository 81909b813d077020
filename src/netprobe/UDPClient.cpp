/*
 * Sends and receives IPv4 datagrams over one owned socket. SetDestination and SetInterface only
 * store texts that the next Open turns into an address and a socket, so they must come before it;
 * SetPayload fills the buffer that Send uses. Both receive methods record the sender for
 * GetReplySource, and only when a datagram with content arrived.
 */
#include "netprobe/UDPClient.h"

#include "netprobe/DatagramSocket.h"

#include <QCoreApplication>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds ReceiveWait{1000};

} // namespace

CUDPClient::CUDPClient() = default;

CUDPClient::~CUDPClient() {
    Close();
}

void CUDPClient::SetDestination(std::string_view address) {
    destinationText_.assign(address);
}

void CUDPClient::SetInterface(std::string_view interfaceName) {
    interfaceName_.assign(interfaceName);
}

bool CUDPClient::Open(std::uint16_t port) {
    // Closing first keeps a repeated Open from leaking the old socket, and means that a refused
    // destination leaves none open.
    Close();
    // An unreadable text is refused here rather than read as the all-ones address (a broadcast).
    in_addr address{};
    if (destinationText_.size() > DestinationCapacity || destinationText_.find('\0') != std::string::npos ||
        ::inet_aton(destinationText_.c_str(), &address) == 0) {
        return false;
    }
    destination_ = sockaddr_in{};
    destination_.sin_family = AF_INET;
    destination_.sin_port = htons(port);
    destination_.sin_addr = address;
    socket_ = OpenBroadcastSocket(interfaceName_);
    return socket_ >= 0;
}

bool CUDPClient::SetPayload(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > BufferCapacity) {
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), sendBuffer_.begin());
    // The cast cannot cut the length, as the check above limits it to 1472. Bytes of a longer
    // earlier payload stay in the buffer but are not sent.
    sendLength_ = static_cast<std::uint16_t>(bytes.size());
    return true;
}

bool CUDPClient::Send(int count) {
    for (int i = 0; i < count; ++i) {
        const ssize_t sent = ::sendto(socket_, sendBuffer_.data(), sendLength_, 0,
                                      reinterpret_cast<const sockaddr*>(&destination_), sizeof destination_);
        // Without a socket the descriptor is -1, so sendto fails and this returns false. Datagrams
        // sent in earlier rounds are not taken back, and a count of zero succeeds without sending.
        if (sent != static_cast<ssize_t>(sendLength_)) {
            return false;
        }
    }
    return true;
}

bool CUDPClient::Receive() {
    sockaddr_in sender{};
    // On 0 the previous reply source stays, so callers must look at the return value before
    // GetReplySource.
    if (ReceiveOneDatagram(socket_, ReceiveWait, receiveBuffer_, sender) == 0) {
        return false;
    }
    replySender_ = sender;
    // s_addr is in network order, so a plain copy puts the first number of the address first on
    // any host.
    std::memcpy(replySource_.data(), &sender.sin_addr.s_addr, replySource_.size());
    return true;
}

CUDPClient::Reception CUDPClient::ReceiveUntil(std::chrono::steady_clock::time_point deadline) {
    // Clears the previous datagram, so a shorter one is not followed by old bytes.
    std::fill(receiveBuffer_.begin(), receiveBuffer_.end(), std::uint8_t{0});
    QCoreApplication::processEvents();
    sockaddr_in sender{};
    const std::optional<std::size_t> count = ReceiveDatagramUntil(socket_, deadline, receiveBuffer_, sender);
    // No value means the wait is over, while a count of 0 is a datagram that did arrive; a caller
    // may go on waiting after the second.
    if (!count) {
        return Reception::Over;
    }
    if (*count == 0) {
        return Reception::EmptyDatagram;
    }
    replySender_ = sender;
    std::memcpy(replySource_.data(), &sender.sin_addr.s_addr, replySource_.size());
    return Reception::Datagram;
}

void CUDPClient::GetReplySource(Ipv4Bytes& address) const {
    address = replySource_;
}

void CUDPClient::Close() {
    if (socket_ >= 0) {
        ::close(socket_);
        // Makes a second Close, such as the destructor's, do nothing; the system may have given
        // the old number to another descriptor by then.
        socket_ = -1;
    }
}
