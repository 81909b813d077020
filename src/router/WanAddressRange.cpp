/*
 * Sorts a dotted IPv4 address into private, shared or ordinary by comparing its leading bits with
 * fixed ranges, and picks which of the router's two addresses to judge. Text that does not parse,
 * an empty gateway included, comes out as ordinary.
 */
#include "router/WanAddressRange.h"

#include <arpa/inet.h>
#include <cstdint>
#include <string>

namespace {

// An address and its prefix length, first number first.
struct Range {
    std::uint32_t Network;
    int PrefixLength;
};

constexpr std::uint32_t Address(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return (a << 24) | (b << 16) | (c << 8) | d;
}

constexpr Range PrivateRanges[] = {
    {Address(10, 0, 0, 0), 8}, {Address(172, 16, 0, 0), 12}, {Address(192, 168, 0, 0), 16}};
constexpr Range SharedRange{Address(100, 64, 0, 0), 10};

bool Holds(const Range& range, std::uint32_t address) {
    const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.PrefixLength);
    return (address & mask) == range.Network;
}

} // namespace

WanAddressRange RangeOfWanAddress(std::string_view dottedAddress) {
    // inet_pton takes exactly four decimal numbers of at most 255, without leading zeros.
    in_addr parsed{};
    if (::inet_pton(AF_INET, std::string(dottedAddress).c_str(), &parsed) != 1) {
        return WanAddressRange::Ordinary;
    }
    // The parsed address is in network byte order, the table in host order.
    const std::uint32_t address = ntohl(parsed.s_addr);
    for (const Range& range : PrivateRanges) {
        if (Holds(range, address)) {
            return WanAddressRange::Private;
        }
    }
    return Holds(SharedRange, address) ? WanAddressRange::Shared : WanAddressRange::Ordinary;
}

WanAddressRange RangeOfRouterPlace(std::string_view wanAddress, std::string_view wanGateway,
                                   bool gatewayTells) {
    if (!wanAddress.empty() && wanAddress != "0.0.0.0") {
        return RangeOfWanAddress(wanAddress);
    }
    return gatewayTells ? RangeOfWanAddress(wanGateway) : WanAddressRange::Ordinary;
}
