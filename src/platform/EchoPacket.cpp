#include "platform/EchoPacket.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::uint8_t TypeEchoReply = 0;
constexpr std::uint8_t TypeDestinationUnreachable = 3;
constexpr std::uint8_t TypeEchoRequest = 8;
constexpr std::uint8_t TypeTimeExceeded = 11;
constexpr std::uint8_t ProtocolIcmp = 1;
constexpr std::size_t IcmpHeaderLength = 8;
constexpr std::size_t MinimumIpHeaderLength = 20;

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// The four bytes at `at` as they lie in memory, which is how an address in network order is held.
std::uint32_t ReadAddress(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t address = 0;
    std::memcpy(&address, bytes.data() + at, sizeof address);
    return address;
}

// The header length of the IPv4 packet at the start of `bytes`, when it is a whole header of an ICMP
// packet; 0 otherwise.
std::size_t IcmpPacketHeaderLength(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < MinimumIpHeaderLength || (bytes[0] >> 4) != 4) {
        return 0;
    }
    const std::size_t length = static_cast<std::size_t>(bytes[0] & 0x0f) * 4;
    if (length < MinimumIpHeaderLength || length > bytes.size() || bytes[9] != ProtocolIcmp) {
        return 0;
    }
    return length;
}

bool IsErrorReport(std::uint8_t type) {
    return type == TypeDestinationUnreachable || type == TypeTimeExceeded;
}

// Whether the quoted start of an ICMP message is this host's echo request with the sequence number
// (and the identifier, when one is given).
bool QuotesRequest(std::span<const std::uint8_t> quoted, const std::uint16_t* identifier,
                   std::uint16_t sequence) {
    if (quoted.size() < IcmpHeaderLength || quoted[0] != TypeEchoRequest || quoted[1] != 0) {
        return false;
    }
    if (identifier != nullptr && Read16(quoted, 4) != *identifier) {
        return false;
    }
    return Read16(quoted, 6) == sequence;
}

} // namespace

bool CanAnswerEcho(std::uint32_t target) {
    std::uint8_t first = 0;
    std::memcpy(&first, &target, 1);
    return first != 0 && first < 224;
}

std::uint16_t InternetChecksum(std::span<const std::uint8_t> bytes) {
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        sum += Read16(bytes, i);
    }
    if (i < bytes.size()) {
        sum += static_cast<std::uint32_t>(bytes[i]) << 8;
    }
    while ((sum >> 16) != 0) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return static_cast<std::uint16_t>(~sum & 0xffff);
}

std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                           std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> message(IcmpHeaderLength + payload.size(), 0);
    message[0] = TypeEchoRequest;
    message[4] = static_cast<std::uint8_t>(identifier >> 8);
    message[5] = static_cast<std::uint8_t>(identifier & 0xff);
    message[6] = static_cast<std::uint8_t>(sequence >> 8);
    message[7] = static_cast<std::uint8_t>(sequence & 0xff);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        message[IcmpHeaderLength + i] = payload[i];
    }
    const std::uint16_t checksum = InternetChecksum(message);
    message[2] = static_cast<std::uint8_t>(checksum >> 8);
    message[3] = static_cast<std::uint8_t>(checksum & 0xff);
    return message;
}

EchoAnswer ReadRawAnswer(std::span<const std::uint8_t> packet, std::uint32_t target, std::uint16_t identifier,
                         std::uint16_t sequence) {
    const std::size_t headerLength = IcmpPacketHeaderLength(packet);
    if (headerLength == 0) {
        return EchoAnswer::Unrelated;
    }
    // The total length field bounds the message; a raw socket may hand over padding after it.
    const std::size_t totalLength = Read16(packet, 2);
    if (totalLength < headerLength + IcmpHeaderLength || totalLength > packet.size()) {
        return EchoAnswer::Unrelated;
    }
    const auto icmp = packet.subspan(headerLength, totalLength - headerLength);
    // Raw sockets see messages before the system has checked them.
    if (InternetChecksum(icmp) != 0) {
        return EchoAnswer::Unrelated;
    }
    if (icmp[0] == TypeEchoReply && icmp[1] == 0) {
        const bool fromTarget = ReadAddress(packet, 12) == target;
        const bool ours = Read16(icmp, 4) == identifier && Read16(icmp, 6) == sequence;
        return fromTarget && ours ? EchoAnswer::Reply : EchoAnswer::Unrelated;
    }
    if (!IsErrorReport(icmp[0])) {
        return EchoAnswer::Unrelated;
    }
    // An error report quotes the IP header of the request and the first 8 bytes after it.
    const auto quotedPacket = icmp.subspan(IcmpHeaderLength);
    const std::size_t quotedHeaderLength = IcmpPacketHeaderLength(quotedPacket);
    if (quotedHeaderLength == 0 || ReadAddress(quotedPacket, 16) != target) {
        return EchoAnswer::Unrelated;
    }
    return QuotesRequest(quotedPacket.subspan(quotedHeaderLength), &identifier, sequence)
               ? EchoAnswer::Unreachable
               : EchoAnswer::Unrelated;
}

EchoAnswer ReadDatagramAnswer(std::span<const std::uint8_t> message, std::uint32_t source,
                              std::uint32_t target, std::uint16_t sequence) {
    if (message.size() < IcmpHeaderLength || message[0] != TypeEchoReply || message[1] != 0) {
        return EchoAnswer::Unrelated;
    }
    return source == target && Read16(message, 6) == sequence ? EchoAnswer::Reply : EchoAnswer::Unrelated;
}

EchoAnswer ReadDatagramError(std::uint8_t icmpType, std::uint32_t requestDestination,
                             std::span<const std::uint8_t> quotedRequest, std::uint32_t target,
                             std::uint16_t sequence) {
    if (!IsErrorReport(icmpType) || requestDestination != target) {
        return EchoAnswer::Unrelated;
    }
    return QuotesRequest(quotedRequest, nullptr, sequence) ? EchoAnswer::Unreachable : EchoAnswer::Unrelated;
}
