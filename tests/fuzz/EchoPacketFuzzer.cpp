// What arrives on an ICMP echo socket, as the ping reads it: any bytes from the network, on a raw
// socket (IP header first) and on a datagram socket (ICMP header first, or an error report's quote).
#include "platform/EchoPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace {

// 192.168.0.1 in network order, the target of the echo under way.
constexpr std::uint32_t Target = 0x0100a8c0u;
constexpr std::uint16_t Identifier = 0x1234;
constexpr std::uint16_t Sequence = 7;

std::uint32_t SourceOf(std::span<const std::uint8_t> packet) {
    std::uint32_t source = 0;
    std::memcpy(&source, packet.data() + 12, sizeof source);
    return source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // A reply is only ever one from the target.
    if (ReadRawAnswer(bytes, Target, Identifier, Sequence) == EchoAnswer::Reply &&
        SourceOf(bytes) != Target) {
        __builtin_trap();
    }
    const std::uint32_t source = size >= 16 ? SourceOf(bytes) : 0;
    if (ReadDatagramAnswer(bytes, source, Target, Sequence) == EchoAnswer::Reply && source != Target) {
        __builtin_trap();
    }
    if (size > 0) {
        ReadDatagramError(bytes[0], Target, bytes.subspan(1), Target, Sequence);
    }

    // A request built from any payload checks out.
    const auto request = BuildEchoRequest(Identifier, Sequence, bytes.first(size < 1024 ? size : 1024));
    if (InternetChecksum(request) != 0) {
        __builtin_trap();
    }
    return 0;
}
