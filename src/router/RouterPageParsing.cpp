/*
 * Searches the router's answers for fixed markers and labels and turns what follows them into
 * states, addresses and channel numbers. Each parser first cuts the answer with AnswerText and
 * keeps nothing between calls, so they can run in any order.
 */
#include "router/RouterPageParsing.h"

#include "router/TextHelpers.h"

#include <arpa/inet.h>
#include <cstdint>
#include <optional>

namespace {

constexpr std::size_t AddressValueCapacity = 16;

std::optional<unsigned> HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned>(c - 'a' + 10);
    }
    return std::nullopt;
}

// Read as inet_addr reads it, whose answer for text it cannot read is the all-ones address: so
// 255.255.255.255 itself is no valid address either.
bool IsDottedAddress(const std::string& text) {
    return !text.empty() && inet_addr(text.c_str()) != INADDR_NONE;
}

} // namespace

// Independent of FindStateMarker: a page with "1,0000" satisfies this test and also yields
// DynamicIp there.
bool HoldsWanDownMarker(std::string_view answer) {
    return FindNoCase(AnswerText(answer), ",0000").has_value();
}

StateMarker FindStateMarker(std::string_view answer) {
    const std::string_view text = AnswerText(answer);
    if (FindNoCase(text, "-1,000")) {
        return StateMarker::Unrecognised;
    }
    // A page holding both "2,000" and "1,000" counts as PPPoE.
    if (FindNoCase(text, "2,000")) {
        return StateMarker::Pppoe;
    }
    if (FindNoCase(text, "1,000")) {
        return StateMarker::DynamicIp;
    }
    return StateMarker::None;
}

WanAddresses ParseWanAddresses(std::string_view answer) {
    const std::string_view text = AnswerText(answer);
    WanAddresses result;
    std::string servers;
    ValueBeforeBreak("IP Address=", text, result.Address);
    ValueBeforeBreak("Gateway=", text, result.Gateway);
    ValueBeforeBreak("Domain Name Server=", text, servers);
    const std::size_t listAt = servers.find(", ");
    const bool severalServers = listAt != std::string::npos;
    result.Dns = severalServers ? servers.substr(0, listAt) : servers;
    result.Valid = result.Gateway.find("0.0.0.0") == std::string::npos &&
                   (severalServers || IsDottedAddress(result.Dns));
    for (std::string* value : {&result.Gateway, &result.Dns}) {
        if (value->size() > AddressValueCapacity) {
            value->clear();
            result.Valid = false;
        }
    }
    // Cleared without touching Valid, which depends on the gateway and DNS alone.
    if (result.Address.size() > AddressValueCapacity) {
        result.Address.clear();
    }
    return result;
}

std::vector<std::string> ParseChannelList(std::string_view answer) {
    std::string mask;
    if (!MarkedValue(AnswerText(answer), "A-String", "C=", ";", mask)) {
        return {};
    }
    std::uint16_t bits = 0;
    for (const char c : mask) {
        const std::optional<unsigned> digit = HexDigitValue(c);
        // One bad character drops the whole mask, including digits already read.
        if (!digit) {
            return {};
        }
        // Held in 16 bits, as the router's mask is: only the last four digits count.
        bits = static_cast<std::uint16_t>((bits << 4) | *digit);
    }
    std::vector<std::string> channels;
    // Bit 0 stands for channel 1. "07FF" sets bits 0 to 10 and gives "1" to "11"; "5" sets bits 0
    // and 2 and gives "1" and "3". An empty mask has no positions to test.
    for (unsigned position = 0; position < 16 && position < 4 * mask.size(); ++position) {
        if ((bits >> position) & 1U) {
            channels.push_back(std::to_string(position + 1));
        }
    }
    return channels;
}
