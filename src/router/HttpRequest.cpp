/*
 * Handles the text of the HTTP exchange and does no input or output itself. SplitUrl() takes a URL
 * apart into host, port and path; EncodeCredentials() and BuildRequest() make the request that
 * carries them; StatusCode() reads the first line of the answer for PassesStatusTest(). A URL,
 * credentials or a status line that do not fit give an empty result.
 */
#include "router/HttpRequest.h"

#include "router/TextHelpers.h"

#include <string>

namespace {

constexpr std::string_view Scheme = "http://";

// Steps over the character at `at` when it is `wanted`.
bool Expect(std::string_view line, std::size_t& at, char wanted) {
    if (at >= line.size() || line[at] != wanted) {
        return false;
    }
    ++at;
    return true;
}

// Steps over the decimal digits at `at`; how many there were.
std::size_t SkipDigits(std::string_view line, std::size_t& at) {
    const std::size_t from = at;
    while (at < line.size() && IsDigit(line[at])) {
        ++at;
    }
    return at - from;
}

} // namespace

std::optional<UrlParts> SplitUrl(std::string_view url) {
    if (url.size() > RequestUrlCapacity || FindNoCase(url.substr(0, Scheme.size()), Scheme) != 0 ||
        url.size() < Scheme.size()) {
        return std::nullopt;
    }
    const std::string_view rest = url.substr(Scheme.size());
    UrlParts parts;
    parts.NumericHost = !rest.empty() && IsDigit(rest.front());

    const std::size_t slash = rest.find('/');
    parts.Path = slash == std::string_view::npos ? std::string("/") : std::string(rest.substr(slash));

    // A colon names the port only where it stands before the path.
    const std::size_t colon = rest.substr(0, slash).find(':');
    std::string_view host;
    if (colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        std::uint32_t port = 0;
        std::size_t digits = 0;
        // "8080" builds up as 8, 80, 808, 8080. The range is tested after each digit, so `port`
        // stays far below the 32-bit limit however many digits follow.
        for (std::size_t i = colon + 1; i < rest.size() && IsDigit(rest[i]); ++i, ++digits) {
            port = port * 10 + static_cast<std::uint32_t>(rest[i] - '0');
            if (port > 65535) {
                return std::nullopt;
            }
        }
        // Refuses a colon with no digits after it, and port 0.
        if (digits == 0 || port == 0) {
            return std::nullopt;
        }
        parts.Port = static_cast<std::uint16_t>(port);
    } else {
        host = rest.substr(0, slash);
    }
    // Only a numeric host has a limit of its own; a name is bounded by the length test on the
    // whole URL.
    if (host.empty() || (parts.NumericHost && host.size() > HostTextCapacity)) {
        return std::nullopt;
    }
    parts.Host.assign(host);
    return parts;
}

std::optional<std::string> EncodeCredentials(std::string_view user, std::string_view password) {
    std::string plain;
    plain.reserve(user.size() + 1 + password.size());
    plain.append(user).append(1, ':').append(password);
    std::optional<std::string> encoded = EncodeBase64(plain);
    // The limit applies to the Base64 text, which is longer than its source: 10 bytes of user,
    // colon and password become 16 characters.
    if (!encoded || encoded->size() > CredentialsCapacity) {
        return std::nullopt;
    }
    return encoded;
}

std::string BuildRequest(std::string_view path, std::string_view encodedCredentials) {
    std::string request;
    // The fixed text comes to 58 bytes, so 64 spare ones let the request be built without growing
    // the string.
    request.reserve(path.size() + encodedCredentials.size() + 64);
    request.append("GET ").append(path).append(" HTTP/1.0\r\n");
    request.append("Authorization: Basic ").append(encodedCredentials).append("\r\n");
    request.append("Connection:Close\r\n");
    request.append("\r\n");
    return request;
}

std::optional<int> StatusCode(std::string_view answer) {
    const std::string_view text = AnswerText(answer);
    // An answer without a line end is taken whole, since find_first_of then gives npos.
    const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    if (line.size() < 4 || FindNoCase(line.substr(0, 4), "HTTP") != 0) {
        return std::nullopt;
    }
    std::size_t at = 4;
    // "/" major "." minor, then at least one blank before the code.
    if (!Expect(line, at, '/') || SkipDigits(line, at) == 0 || !Expect(line, at, '.') ||
        SkipDigits(line, at) == 0 || !Expect(line, at, ' ')) {
        return std::nullopt;
    }
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    // Kept because SkipDigits() moves `at` past the code. "HTTP/1.0 200 OK" gives 2 * 100 + 0 * 10
    // + 0 = 200; "2000" has four digits and is refused, while a line that ends right after the
    // three digits is accepted.
    const std::size_t codeStart = at;
    if (SkipDigits(line, at) != 3 || (at < line.size() && line[at] != ' ')) {
        return std::nullopt;
    }
    return (line[codeStart] - '0') * 100 + (line[codeStart + 1] - '0') * 10 + (line[codeStart + 2] - '0');
}

bool PassesStatusTest(std::string_view answer, int code) {
    // An empty optional equals no number, so an answer without a readable status line fails the
    // test.
    return StatusCode(answer) == code;
}
