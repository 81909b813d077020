#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

// ICMP echo on Linux: an ICMP datagram socket where net.ipv4.ping_group_range lets the user's groups
// open one, else the privileged helper orvane-netprobe with its raw socket (HelperEchoSocket.h; the
// wizard itself never holds a raw socket, even as root). The interface is kept narrow so that the ping
// logic above it can be driven by a fake in tests.

enum class EchoSocketKind { Datagram, Helper };

// How one echo ended.
enum class EchoOutcome {
    // The echo reply from the target arrived within the time.
    Reply,
    // A router or the target itself reported that the request cannot get through.
    Unreachable,
    // Nothing that answers this request arrived within the time.
    NoReply,
    // Nothing was sent: the system refused the request, or the target can never answer (the all-ones
    // address, a multicast or reserved address), so that no broadcast ping ever leaves.
    NotSent,
    // Nothing was sent: the helper could not open its socket (it lacks cap_net_raw), could not be
    // found or started, or failed.
    Unavailable,
    // Nothing was sent, or the helper was ended: the run was cancelled.
    Cancelled,
};

class EchoSocket {
public:
    virtual ~EchoSocket() = default;

    virtual EchoSocketKind Kind() const = 0;

    // Sends one echo request with the payload to `target` (IPv4, network order) with the time to live
    // and type of service given, and waits at most `timeout` for the answer. Other ICMP traffic that
    // arrives meanwhile is passed over; the wait goes on until the time is up.
    virtual EchoOutcome Echo(std::uint32_t target, std::span<const std::uint8_t> payload,
                             std::uint8_t timeToLive, std::uint8_t typeOfService,
                             std::chrono::milliseconds timeout) = 0;
};

// The system's echo socket: a datagram socket where the system gives one, else the helper where it is
// found; null when neither can be had.
std::unique_ptr<EchoSocket> OpenEchoSocket();

// An echo socket of the one kind; null when the system refuses a datagram socket, or the helper is not
// found.
std::unique_ptr<EchoSocket> OpenEchoSocket(EchoSocketKind kind);
