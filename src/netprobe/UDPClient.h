#pragma once

#include "app/SessionState.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <span>
#include <string>
#include <string_view>

// A small datagram sender and receiver: the router discovery sends its query with it and takes the
// source of the first reply. A short-lived object of the operation that uses it; it owns its socket
// and closes it when it is destroyed.
class CUDPClient {
public:
    static constexpr std::size_t BufferCapacity = 1472;
    // The longest destination text that is taken as it is; a longer one is not an address.
    static constexpr std::size_t DestinationCapacity = 16;

    CUDPClient();
    ~CUDPClient();
    CUDPClient(const CUDPClient&) = delete;
    CUDPClient& operator=(const CUDPClient&) = delete;

    // The dotted IPv4 destination, "255.255.255.255" in a new object. Takes effect at the next Open.
    void SetDestination(std::string_view address);
    // The interface the socket is pinned to (SO_BINDTODEVICE); empty, as in a new object, leaves it to
    // the routing table. Takes effect at the next Open.
    void SetInterface(std::string_view interfaceName);
    // Creates the socket, allowed to send to broadcast addresses, for the destination and port. False,
    // with no socket held, when the destination text is not an address or any step fails. The socket
    // is not bound: the system picks the local port at the first send.
    bool Open(std::uint16_t port);
    // Copies the bytes into the send buffer. False, with the buffer unchanged, for more than
    // BufferCapacity bytes.
    bool SetPayload(std::span<const std::uint8_t> bytes);
    // Sends the send buffer to the destination `count` times; false at the first send that fails.
    bool Send(int count);
    // Waits up to 1 s, after processing the pending events once, for one datagram. True when one of at
    // least one byte arrived; its sender's address is then the reply source.
    bool Receive();
    // What ReceiveUntil found.
    enum class Reception { Datagram, EmptyDatagram, Over };
    // Waits until the deadline, after processing the pending events once, for the next datagram.
    // Datagram: one of at least one byte arrived, and its sender's address is the reply source.
    // EmptyDatagram: one without a byte arrived; the reply source stays. Over: the deadline passed, the
    // wait failed, there is no socket, or the run was cancelled.
    Reception ReceiveUntil(std::chrono::steady_clock::time_point deadline);
    // The IPv4 source of the last datagram received, first number first.
    void GetReplySource(Ipv4Bytes& address) const;
    void Close();

private:
    std::array<std::uint8_t, BufferCapacity> receiveBuffer_{};
    std::array<std::uint8_t, BufferCapacity> sendBuffer_{};
    std::string destinationText_{"255.255.255.255"};
    std::string interfaceName_;
    Ipv4Bytes replySource_{};
    std::uint16_t sendLength_ = 0;
    int socket_ = -1;
    sockaddr_in destination_{};
    sockaddr_in replySender_{};
};
