#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

// The helper's command line (platform/NetprobeProtocol.h), checked strictly: the job's name, then
// exactly its arguments, each in its one form and range.

// dhcp ADAPTER: an adapter name as the kernel allows one (1 to 15 bytes, not "." or "..", no '/', ':'
// or white space).
struct DhcpProbeArguments {
    std::string Adapter;
};

// echo ADDRESS TTL TOS TIMEOUT-MS: a dotted IPv4 address that can answer an echo (four numbers from 0
// to 255 without leading zeros; not 0.0.0.0/8, multicast or above), a time to live of 1 to 255, a type
// of service of 0 to 255 and a time-out of 1 to 10000 ms, each in plain decimal digits.
struct EchoArguments {
    // Network order, as in in_addr::s_addr.
    std::uint32_t Target = 0;
    std::uint8_t TimeToLive = 0;
    std::uint8_t TypeOfService = 0;
    std::chrono::milliseconds Timeout{0};
};

using HelperArguments = std::variant<DhcpProbeArguments, EchoArguments>;

// The arguments after the program's name; nothing when they are refused.
std::optional<HelperArguments> ParseHelperArguments(std::span<const std::string_view> arguments);

// The usage text for standard error.
std::string_view HelperUsage();

bool IsAdapterName(std::string_view text);
// A number in plain decimal digits, without sign, leading zeros or anything around it, in [low, high].
std::optional<unsigned> ParseNumber(std::string_view text, unsigned low, unsigned high);
// A dotted IPv4 address, in network order.
std::optional<std::uint32_t> ParseDottedAddress(std::string_view text);
