/*
 * Turns the command line into the typed arguments of one job, or into nothing. The first word
 * selects the job and fixes how many arguments must follow. Each number, and each part of the
 * address, goes through ParseNumber, so they share one strict form. Jobs can therefore use the
 * values without checking their ranges again.
 */
#include "netprobe/helper/HelperArguments.h"

#include "platform/EchoPacket.h"
#include "platform/NetprobeProtocol.h"

#include <cstring>
#include <net/if.h>

namespace {

constexpr unsigned MaxTimeoutMs = 10000;

// White space as the kernel's name check counts it: the ASCII spaces and the Latin-1 no-break space.
bool IsSpace(char c) {
    // The cast is needed where char is signed: there the byte 0xa0 is negative and would not equal
    // 0xa0.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' ||
           static_cast<unsigned char>(c) == 0xa0;
}

} // namespace

bool IsAdapterName(std::string_view text) {
    // IFNAMSIZ counts the terminating null, so a name as long as it has no room left.
    if (text.empty() || text.size() >= IFNAMSIZ || text == "." || text == "..") {
        return false;
    }
    for (const char c : text) {
        // An embedded null would cut the name short once it is passed on as a C string.
        if (c == '\0' || c == '/' || c == ':' || IsSpace(c)) {
            return false;
        }
    }
    return true;
}

std::optional<unsigned> ParseNumber(std::string_view text, unsigned low, unsigned high) {
    // More than nine digits lie outside every range here; nine cannot overflow.
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> ParseDottedAddress(std::string_view text) {
    std::uint32_t address = 0;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&address);
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.');
        // The first three parts need a dot after them and the last must have none: "1.2.3" fails
        // at part 2, "1.2.3.4.5" at part 3.
        if ((part < 3) == (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        // For the last part dot is npos, so substr takes the rest. An empty part, as in "1..2.3",
        // is refused by ParseNumber.
        const auto number = ParseNumber(text.substr(0, dot), 0, 255);
        if (!number) {
            return std::nullopt;
        }
        bytes[part] = static_cast<std::uint8_t>(*number);
        text = part < 3 ? text.substr(dot + 1) : std::string_view();
    }
    return address;
}

std::optional<HelperArguments> ParseHelperArguments(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    const std::string_view job = arguments[0];
    if (job == NetprobeDhcpJob && arguments.size() == 2 && IsAdapterName(arguments[1])) {
        return DhcpProbeArguments{std::string(arguments[1])};
    }
    // A dhcp request with a wrong count or a bad name also ends here.
    if (job != NetprobeEchoJob || arguments.size() != 5) {
        return std::nullopt;
    }
    const auto target = ParseDottedAddress(arguments[1]);
    const auto timeToLive = ParseNumber(arguments[2], 1, 255);
    const auto typeOfService = ParseNumber(arguments[3], 0, 255);
    const auto timeout = ParseNumber(arguments[4], 1, MaxTimeoutMs);
    // The order matters: target is dereferenced only once it is known to hold a value.
    if (!target || !CanAnswerEcho(*target) || !timeToLive || !typeOfService || !timeout) {
        return std::nullopt;
    }
    return EchoArguments{*target, static_cast<std::uint8_t>(*timeToLive),
                         static_cast<std::uint8_t>(*typeOfService), std::chrono::milliseconds(*timeout)};
}

std::string_view HelperUsage() {
    return "usage: orvane-netprobe dhcp ADAPTER\n"
           "       orvane-netprobe echo ADDRESS TTL TOS TIMEOUT-MS\n"
           "The helper of orvane-wizard for its two privileged probes; it is not meant to be run by hand.\n"
           "ADAPTER: an adapter name (1 to 15 bytes; no '/', ':' or white space).\n"
           "ADDRESS: a dotted IPv4 address that can answer (not 0.x.x.x, multicast or above).\n"
           "TTL: 1 to 255. TOS: 0 to 255. TIMEOUT-MS: 1 to 10000.\n";
}
