/*
 * Puts credentials and command values into the form the router takes, and cuts single values out
 * of its pages. Both encoders work out the final length first and refuse before writing anything,
 * so a caller gets a whole text or none. The two value readers empty their output before they
 * search, so a failed search leaves no old value behind; the searched text must therefore not be a
 * view of that same output string.
 */
#include "router/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::string_view Base64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The characters that the router wants escaped, in the order in which they are compared.
constexpr std::string_view EscapedCharacters = " \"<>%\\^[]`+$,@:;/!#?=&";
static_assert(EscapedCharacters.size() == 22);

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAtOrBelowBlank(char c) {
    // Compared as unsigned: where char is signed, a byte above 127 would be negative and would be
    // trimmed like a blank.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::optional<std::string> EncodeBase64(std::string_view text) {
    // Each started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    // The longest text that fits has 5949 bytes, which give 7932 characters.
    const std::size_t encodedLength = (text.size() + 2) / 3 * 4;
    if (encodedLength > EncodedBase64Capacity) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(encodedLength);
    // Three bytes at a time, first byte in the high bits; a last group of one or two bytes gives two
    // or three characters and is padded with "=".
    for (std::size_t i = 0; i < text.size(); i += 3) {
        const std::size_t bytes = std::min<std::size_t>(3, text.size() - i);
        std::uint32_t group = 0;
        for (std::size_t b = 0; b < 3; ++b) {
            group = group << 8 | (b < bytes ? static_cast<unsigned char>(text[i + b]) : 0U);
        }
        for (std::size_t c = 0; c < 4; ++c) {
            // A group of n bytes fills n + 1 characters. The single byte "A" (0x41) makes the
            // group 0x410000, whose top two six-bit parts are both 16, so the result is "QQ==".
            out += c <= bytes ? Base64Alphabet[(group >> (18 - 6 * c)) & 0x3F] : '=';
        }
    }
    return out;
}

std::optional<std::size_t> UrlEncodeInPlace(std::string& value) {
    const auto escaped = [](char c) {
        return EscapedCharacters.find(c) != std::string_view::npos;
    };
    const std::size_t escapes = static_cast<std::size_t>(std::count_if(value.begin(), value.end(), escaped));
    // Each escape turns one character into three, so it adds two: 125 characters with one blank
    // just fit at 127, with two blanks they are refused.
    if (value.size() + 2 * escapes > UrlValueCapacity) {
        return std::nullopt;
    }
    static constexpr char Hex[] = "0123456789ABCDEF";
    // Going backwards, a replacement shifts only characters already handled, so the index stays
    // right for those still to come.
    for (std::size_t i = value.size(); i-- > 0;) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (!escaped(static_cast<char>(c))) {
            continue;
        }
        const std::array<char, 3> escape{'%', Hex[c >> 4], Hex[c & 0x0F]};
        value.replace(i, 1, escape.data(), escape.size());
    }
    return value.size();
}

std::optional<std::size_t> FindNoCase(std::string_view text, std::string_view pattern) {
    text = text.substr(0, std::min(text.size(), FindNoCaseLimit));
    pattern = pattern.substr(0, std::min(pattern.size(), FindNoCaseLimit));
    const auto it = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                                [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    // An empty pattern in an empty text also yields the end position, yet counts as a match at 0;
    // hence the second condition.
    if (it == text.end() && !pattern.empty()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - text.begin());
}

bool ValueBeforeBreak(std::string_view key, std::string_view text, std::string& value) {
    value.clear();
    const std::optional<std::size_t> keyAt = FindNoCase(text, key);
    if (!keyAt) {
        return false;
    }
    // The break's position counts from the key, not from the start of the text. For the key "IP:"
    // in "xIP:1.2<BR>" the key is at 1 and the break at 6, so the value starts at 4 and has 1 + 6
    // - 4 = 3 characters.
    const std::optional<std::size_t> breakAt = FindNoCase(text.substr(*keyAt), "<BR>");
    if (!breakAt) {
        return false;
    }
    // The break is searched from the key itself, so a key that holds "<BR>" ends at once.
    const std::size_t valueStart = std::min(*keyAt + key.size(), *keyAt + *breakAt);
    value.assign(text.substr(valueStart, *keyAt + *breakAt - valueStart));
    return true;
}

bool MarkedValue(std::string_view text, std::string_view sectionMarker, std::string_view fieldMarker,
                 std::string_view endMarker, std::string& value) {
    value.clear();
    if (sectionMarker.empty() || fieldMarker.empty()) {
        return false;
    }
    const std::size_t section = text.find(sectionMarker);
    if (section == std::string_view::npos) {
        return false;
    }
    std::string_view rest = text.substr(section + sectionMarker.size());
    const std::size_t field = rest.find(fieldMarker);
    if (field == std::string_view::npos) {
        return false;
    }
    rest = rest.substr(field + fieldMarker.size());
    // A missing end marker takes the rest of the text, while an empty one matches at once and so
    // ends in false.
    const std::size_t end = rest.find(endMarker);
    std::string_view raw = end == std::string_view::npos ? rest : rest.substr(0, end);
    while (!raw.empty() && IsAtOrBelowBlank(raw.front())) {
        raw.remove_prefix(1);
    }
    while (!raw.empty() && IsAtOrBelowBlank(raw.back())) {
        raw.remove_suffix(1);
    }
    if (raw.empty()) {
        return false;
    }
    value.assign(raw);
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view AnswerText(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}
