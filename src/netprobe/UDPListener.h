#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A receiving datagram socket bound to a local port on any address: the DHCP probe listens with it on
// the DHCP client port for a server's answer. A short-lived object of the probe; it owns its socket
// and closes it when it is destroyed.
class CUDPListener {
public:
    static constexpr std::size_t BufferCapacity = 1024;

    CUDPListener() = default;
    ~CUDPListener();
    CUDPListener(const CUDPListener&) = delete;
    CUDPListener& operator=(const CUDPListener&) = delete;

    // The interface the socket is pinned to (SO_BINDTODEVICE), so that it hears only what arrived
    // there; empty, as in a new object, hears every interface. Takes effect at the next Open.
    void SetInterface(std::string_view interfaceName);
    // Creates the socket with address reuse and broadcast allowed and binds it to 0.0.0.0 and the port.
    // False, with no socket held, when any step fails (a port below 1024 needs root or
    // cap_net_bind_service).
    bool Open(std::uint16_t port);
    // Waits up to 2 s, after processing the pending events once, for one datagram. True when one of at
    // least one byte arrived; false at once without a socket.
    bool Receive();
    void Close();

private:
    std::array<std::uint8_t, BufferCapacity> receiveBuffer_{};
    std::string interfaceName_;
    int socket_ = -1;
};
