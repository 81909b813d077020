#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// DHCP messages as bytes (the BOOTP format with DHCP options): the discover that the probe broadcasts
// and the reading of what comes back to the client port. No I/O here; the helper orvane-netprobe
// sends and receives.

inline constexpr std::size_t DhcpDiscoverLength = 300;
inline constexpr std::uint16_t DhcpServerPort = 67;
inline constexpr std::uint16_t DhcpClientPort = 68;

// The discover: BOOTREQUEST, Ethernet, the transaction id (most significant byte first), the broadcast
// flag set (with an all-zero hardware address a server could deliver its offer no other way), the
// magic cookie, message type DHCPDISCOVER, the end option, zero padding to 300 bytes.
std::array<std::uint8_t, DhcpDiscoverLength> BuildDhcpDiscover(std::uint32_t transactionId);

// What a datagram that reached the client port is to the probe that sent the discover.
enum class DhcpAnswer {
    // A server's offer to that discover.
    Offer,
    // Not sent from the server port.
    WrongPort,
    // Too short for the fixed fields and the magic cookie, not a BOOTREPLY, or without the cookie.
    NotDhcpReply,
    // A reply to another client's request.
    OtherTransaction,
    // Options that run past the datagram's end, or never end.
    DamagedOptions,
    // A whole reply of another message type, of none, or of two.
    NotAnOffer,
};

// Reads one datagram that arrived from `sourcePort` (host order) for the discover with
// `transactionId`. Only an offer counts as a server's answer.
DhcpAnswer ReadDhcpAnswer(std::span<const std::uint8_t> datagram, std::uint16_t sourcePort,
                          std::uint32_t transactionId);
