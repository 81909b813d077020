#pragma once

#include <cstdint>
#include <span>
#include <vector>

// ICMP echo messages as bytes: the request this host sends and the reading of what comes back. No I/O
// here; the echo socket does the sending and receiving. Addresses are IPv4 addresses in network order
// (as in `in_addr::s_addr`).

// What an arriving ICMP message means for the echo under way.
enum class EchoAnswer {
    // Anything else: another host's traffic, another request's reply, a damaged or cut message.
    Unrelated,
    // The echo reply from the target to this request.
    Reply,
    // A report that this request cannot reach the target: destination unreachable, or its time to
    // live ran out on the way.
    Unreachable,
};

// Whether an echo to the address (network order) could ever be answered by that address: not "this
// network" (0/8), not multicast, not the reserved block up to and including the all-ones broadcast
// address. No echo is ever sent to any other.
bool CanAnswerEcho(std::uint32_t target);

// An echo request: type 8, code 0, the Internet checksum, identifier, sequence number, then the payload
// as given.
std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                           std::span<const std::uint8_t> payload);

// The Internet checksum (RFC 1071) over the bytes; 0 over a message whose checksum field is right.
std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes);

// An IPv4 packet as a raw ICMP socket delivers it (IP header first). Every ICMP message of the host
// arrives there, so the reply must come from the target and carry this request's identifier and
// sequence number; an error report must quote this request to the target.
EchoAnswer ReadRawAnswer(std::span<const std::uint8_t> packet, std::uint32_t target, std::uint16_t identifier,
                         std::uint16_t sequence);

// An ICMP message as a datagram ICMP socket delivers it (ICMP header first, sent by `source`). The
// system gives such a socket only replies that carry its own identifier, so the sequence number and
// the source decide.
EchoAnswer ReadDatagramAnswer(std::span<const std::uint8_t> message, std::uint32_t source,
                              std::uint32_t target, std::uint16_t sequence);

// An error report that the system queued on a datagram ICMP socket: the ICMP type of the report, the
// destination of the request it is about, and the start of that request as the report quotes it.
EchoAnswer ReadDatagramError(std::uint8_t icmpType, std::uint32_t requestDestination,
                             std::span<const std::uint8_t> quotedRequest, std::uint32_t target,
                             std::uint16_t sequence);
