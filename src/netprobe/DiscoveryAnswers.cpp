/*
 * Picks the router by plain arithmetic on 32-bit addresses. Offer passes each source through
 * Counts, then records either that the gateway answered or the first other host; Chosen reads
 * these two records.
 */
#include "netprobe/DiscoveryAnswers.h"

#include <cstdint>

namespace {

std::uint32_t AsNumber(const Ipv4Bytes& address) {
    return (std::uint32_t{address[0]} << 24) | (std::uint32_t{address[1]} << 16) |
           (std::uint32_t{address[2]} << 8) | std::uint32_t{address[3]};
}

std::uint32_t SubnetMask(int prefixLength) {
    // Handled apart because shifting a 32-bit value by 32 is undefined; a prefix of 24 shifts by 8
    // and gives 0xFFFFFF00.
    if (prefixLength <= 0) {
        return 0;
    }
    if (prefixLength >= 32) {
        return 0xFFFFFFFFu;
    }
    return 0xFFFFFFFFu << (32 - prefixLength);
}

} // namespace

DiscoveryAnswers::DiscoveryAnswers(const DiscoverySubnet& subnet) : subnet_(subnet) {}

bool DiscoveryAnswers::Counts(const Ipv4Bytes& source) const {
    const std::uint32_t mask = SubnetMask(subnet_.PrefixLength);
    const std::uint32_t pc = AsNumber(subnet_.PcAddress);
    const std::uint32_t from = AsNumber(source);
    if ((from & mask) != (pc & mask) || from == pc) {
        return false;
    }
    // A /31 link has two hosts and neither a network nor a broadcast address (RFC 3021).
    if (subnet_.PrefixLength >= 31) {
        return true;
    }
    const std::uint32_t network = pc & mask;
    const std::uint32_t broadcast = network | ~mask;
    return from != network && from != broadcast;
}

bool DiscoveryAnswers::Offer(const Ipv4Bytes& source) {
    if (!Counts(source)) {
        return false;
    }
    // A gateway outside the adapter's subnet never gets this far, as Counts has already turned it
    // away.
    if (source == subnet_.Gateway) {
        gatewayAnswered_ = true;
        return true;
    }
    if (!firstAnswer_) {
        firstAnswer_ = source;
    }
    return false;
}

std::optional<Ipv4Bytes> DiscoveryAnswers::Chosen() const {
    if (gatewayAnswered_) {
        return subnet_.Gateway;
    }
    return firstAnswer_;
}
