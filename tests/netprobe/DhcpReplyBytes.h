#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dhcptest {

using Bytes = std::vector<std::uint8_t>;

// The options of an ordinary offer: message type OFFER, the server 192.168.0.1, a lease of 600 s, end.
inline const Bytes OfferOptions{53, 1, 2, 54, 4, 192, 168, 0, 1, 51, 4, 0, 0, 2, 88, 255};

// A server's reply as it comes from port 67: `op` (BOOTREPLY unless given), Ethernet, the transaction,
// the broadcast flag, the offered address 192.168.0.150, the magic cookie, then `options`, padded with
// zeros to `length` (nothing is cut when the options reach beyond it).
inline Bytes DhcpReply(std::uint32_t transaction, const Bytes& options, std::uint8_t op = 2,
                       std::size_t length = 300) {
    Bytes message(240, 0);
    message[0] = op;
    message[1] = 1;
    message[2] = 6;
    for (int i = 0; i < 4; ++i) {
        message[4 + i] = static_cast<std::uint8_t>(transaction >> (24 - 8 * i));
    }
    message[10] = 0x80;
    message[16] = 192;
    message[17] = 168;
    message[19] = 150;
    message[236] = 99;
    message[237] = 130;
    message[238] = 83;
    message[239] = 99;
    message.insert(message.end(), options.begin(), options.end());
    if (message.size() < length) {
        message.resize(length, 0);
    }
    return message;
}

} // namespace dhcptest
