#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bytes of the router's requests and the judgement of its answers; no I/O here.

inline constexpr std::size_t RequestUrlCapacity = 255;
inline constexpr std::size_t HostTextCapacity = 15;
inline constexpr std::size_t CredentialsCapacity = 49;

// A request URL taken apart: "http://" (any case), the host, optionally ":" and a decimal port,
// optionally a path. The host is not resolved here.
struct UrlParts {
    std::string Host;
    std::uint16_t Port = 80;
    // Beginning with "/": the path and query of the request line; "/" when the URL has none.
    std::string Path;
    // The host begins with a decimal digit and is used as a dotted address as it stands.
    bool NumericHost = false;
};

// None when the URL does not begin with "http://", passes RequestUrlCapacity characters, has an empty
// host, a numeric host longer than a dotted address, or a port that is missing, zero or above 65535.
std::optional<UrlParts> SplitUrl(std::string_view url);

// "user:password" in Base64, as the Authorization line carries it; none when the encoded form would
// not fit the request's credentials (a user and password of more than 36 bytes together).
std::optional<std::string> EncodeCredentials(std::string_view user, std::string_view password);

// The whole request as the router reads it: the request line, the Authorization line and
// "Connection:Close", each ended by CR LF, then an empty line. No other header.
std::string BuildRequest(std::string_view path, std::string_view encodedCredentials);

// The code of the answer's status line, "HTTP/x.y NNN" ("HTTP" in any case, one or more blanks before
// the three digits, then a blank or the end of the line); none for anything else. Only the first line
// counts: what the headers or the body hold never makes a refused request look accepted.
std::optional<int> StatusCode(std::string_view answer);

// True when the status line carries the code.
bool PassesStatusTest(std::string_view answer, int code);
