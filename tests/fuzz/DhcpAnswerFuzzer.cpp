// What reaches the DHCP client port while the probe waits, as the helper reads it: any bytes from the
// network, from any port.
#include "netprobe/helper/DhcpMessage.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

constexpr std::uint32_t TransactionId = 0x5a17c0de;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    // The first two bytes choose the source port, the rest is the datagram.
    const std::uint16_t port = size >= 2 ? static_cast<std::uint16_t>((data[0] << 8) | data[1]) : 0;
    const auto datagram = bytes.subspan(size >= 2 ? 2 : size);
    if (ReadDhcpAnswer(datagram, port, TransactionId) == DhcpAnswer::Offer) {
        // An offer is only ever a BOOTREPLY from the server port to this transaction.
        const bool ours = port == DhcpServerPort && datagram.size() >= 241 && datagram[0] == 2 &&
                          datagram[4] == 0x5a && datagram[5] == 0x17 && datagram[6] == 0xc0 &&
                          datagram[7] == 0xde;
        if (!ours) {
            __builtin_trap();
        }
    }
    // The probe's own discover is never taken for an offer to it.
    if (ReadDhcpAnswer(BuildDhcpDiscover(TransactionId), DhcpServerPort, TransactionId) ==
        DhcpAnswer::Offer) {
        __builtin_trap();
    }
    return 0;
}
