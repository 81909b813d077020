#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <span>
#include <string>

// The socket steps of the discovery client.

// An interface name that can pin a socket: empty (not pinned), or a name the system could have
// (shorter than IFNAMSIZ, no NUL byte).
bool IsPinnableInterfaceName(const std::string& interfaceName);

// A new IPv4 datagram socket that may send to broadcast addresses, pinned to the named interface
// unless the name is empty: what it sends leaves by that interface whatever the routing table says,
// and it receives only what arrived there. -1 on any failure, with nothing left open.
int OpenBroadcastSocket(const std::string& interfaceName);

// Clears the buffer, processes the pending events of the calling thread once (so the window repaints
// before the wait), then waits up to `wait` for a datagram and reads one into the buffer, with its
// sender. The number of bytes read: 0 on time-out, on failure, for an empty datagram, and at once
// without a socket (-1).
std::size_t ReceiveOneDatagram(int socket, std::chrono::milliseconds wait, std::span<std::uint8_t> buffer,
                               sockaddr_in& sender);

// Waits until the deadline for a datagram and reads one into the buffer, with its IPv4 sender: the
// number of bytes read (0 for an empty datagram). None at the deadline, when the wait or the read
// fails, at once without a socket (-1), and when the run is cancelled. Processes no events itself
// beyond those of the wait.
std::optional<std::size_t> ReceiveDatagramUntil(int socket, std::chrono::steady_clock::time_point deadline,
                                                std::span<std::uint8_t> buffer, sockaddr_in& sender);
