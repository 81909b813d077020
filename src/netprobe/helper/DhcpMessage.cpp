/*
 * Builds the discover as a byte array and sorts a received datagram into one DhcpAnswer value.
 * Both directions use the offsets and codes below, so a change to one of them alters what is sent
 * as well as what is accepted. The reader checks the port and the length first, then the fixed
 * fields, and walks the options last. Nothing is kept between calls: the caller passes the same
 * transaction id to both, and that ties an answer to its discover.
 */
#include "netprobe/helper/DhcpMessage.h"

namespace {

constexpr std::uint8_t OpRequest = 1;
constexpr std::uint8_t OpReply = 2;
constexpr std::uint8_t HardwareEthernet = 1;
constexpr std::uint8_t EthernetAddressLength = 6;
constexpr std::size_t TransactionAt = 4;
constexpr std::size_t FlagsAt = 10;
constexpr std::uint8_t BroadcastFlag = 0x80;
constexpr std::size_t CookieAt = 236;
constexpr std::array<std::uint8_t, 4> MagicCookie{99, 130, 83, 99};
// 236 + 4 = 240: the index of the first option, and so also the shortest datagram whose fixed
// fields and cookie can be read.
constexpr std::size_t OptionsAt = CookieAt + MagicCookie.size();

constexpr std::uint8_t OptionPad = 0;
constexpr std::uint8_t OptionMessageType = 53;
constexpr std::uint8_t OptionEnd = 255;
constexpr std::uint8_t MessageDiscover = 1;
constexpr std::uint8_t MessageOffer = 2;

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(bytes[at]) << 24) | (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | static_cast<std::uint32_t>(bytes[at + 3]);
}

// The message types the options hold: how many option 53s there are, and the value of the last one
// when it is one byte long (0 otherwise). False when the options run past the end or have no end.
bool ReadMessageType(std::span<const std::uint8_t> options, int& count, std::uint8_t& type) {
    count = 0;
    type = 0;
    std::size_t at = 0;
    for (;;) {
        if (at >= options.size()) {
            return false;
        }
        const std::uint8_t code = options[at];
        if (code == OptionEnd) {
            return true;
        }
        // A pad is a lone byte without a length, so it must be handled before the length is read.
        if (code == OptionPad) {
            ++at;
            continue;
        }
        if (at + 1 >= options.size()) {
            return false;
        }
        const std::size_t length = options[at + 1];
        const std::size_t value = at + 2;
        // The check above keeps value within options.size(), so the subtraction cannot wrap. With
        // 3 bytes left and value 2, a length of 1 fits and a length of 2 is refused.
        if (length > options.size() - value) {
            return false;
        }
        if (code == OptionMessageType) {
            ++count;
            type = length == 1 ? options[value] : 0;
        }
        // Even an option of length 0 moves on by two bytes, so the walk always ends.
        at = value + length;
    }
}

} // namespace

std::array<std::uint8_t, DhcpDiscoverLength> BuildDhcpDiscover(std::uint32_t transactionId) {
    std::array<std::uint8_t, DhcpDiscoverLength> message{};
    message[0] = OpRequest;
    message[1] = HardwareEthernet;
    message[2] = EthernetAddressLength;
    for (std::size_t i = 0; i < 4; ++i) {
        // The shifts are 24, 16, 8 and 0, so 0x11223344 is stored as 11 22 33 44, the order Read32
        // expects.
        message[TransactionAt + i] = static_cast<std::uint8_t>(transactionId >> (24 - 8 * i));
    }
    message[FlagsAt] = BroadcastFlag;
    for (std::size_t i = 0; i < MagicCookie.size(); ++i) {
        message[CookieAt + i] = MagicCookie[i];
    }
    message[OptionsAt] = OptionMessageType;
    message[OptionsAt + 1] = 1;
    message[OptionsAt + 2] = MessageDiscover;
    message[OptionsAt + 3] = OptionEnd;
    return message;
}

DhcpAnswer ReadDhcpAnswer(std::span<const std::uint8_t> datagram, std::uint16_t sourcePort,
                          std::uint32_t transactionId) {
    if (sourcePort != DhcpServerPort) {
        return DhcpAnswer::WrongPort;
    }
    if (datagram.size() < OptionsAt || datagram[0] != OpReply) {
        return DhcpAnswer::NotDhcpReply;
    }
    for (std::size_t i = 0; i < MagicCookie.size(); ++i) {
        if (datagram[CookieAt + i] != MagicCookie[i]) {
            return DhcpAnswer::NotDhcpReply;
        }
    }
    if (Read32(datagram, TransactionAt) != transactionId) {
        return DhcpAnswer::OtherTransaction;
    }
    int count = 0;
    std::uint8_t type = 0;
    if (!ReadMessageType(datagram.subspan(OptionsAt), count, type)) {
        return DhcpAnswer::DamagedOptions;
    }
    // The count matters because type holds only the last option 53: two of them are refused even
    // when the last says offer.
    return count == 1 && type == MessageOffer ? DhcpAnswer::Offer : DhcpAnswer::NotAnOffer;
}
