#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The small text routines that the router's pages and commands depend on byte for byte: the
// credentials' Base64, the escapes of command values, and the marker searches over pages.

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) over the bytes taken as unsigned
// values. Refused (none) when the encoded text would pass EncodedBase64Capacity characters.
inline constexpr std::size_t EncodedBase64Capacity = 7935;
std::optional<std::string> EncodeBase64(std::string_view text);

// Escapes, in place, every character of the value that belongs to the router's set of 22 characters
// as "%" and two upper-case hexadecimal digits; everything else stays as it is (a blank becomes %20,
// never "+"). The value is walked from its last character to its first, so an inserted escape is never
// looked at again. An encoded value has at most UrlValueCapacity characters: when the escapes would
// make it longer the value is left unchanged and the result is none, so nothing is ever cut.
inline constexpr std::size_t UrlValueCapacity = 127;
std::optional<std::size_t> UrlEncodeInPlace(std::string& value);

// The position of the first occurrence of the pattern in the text, ASCII letters compared without
// regard to case; an empty pattern matches at 0. Both are searched only up to FindNoCaseLimit
// characters.
inline constexpr std::size_t FindNoCaseLimit = 11679;
std::optional<std::size_t> FindNoCase(std::string_view text, std::string_view pattern);

// The text after the key up to, not including, the next "<BR>" (both found without regard to case),
// untrimmed. False, with the value emptied, when the key or the break is missing.
bool ValueBeforeBreak(std::string_view key, std::string_view text, std::string& value);

// The value that follows the field marker after the section marker, up to the end marker (or the end
// of the text), with characters at or below the blank removed at both ends. All searches respect case.
// False, with the value emptied, when a marker is missing or the value is empty.
bool MarkedValue(std::string_view text, std::string_view sectionMarker, std::string_view fieldMarker,
                 std::string_view endMarker, std::string& value);

// True exactly for "0" to "9".
bool IsDigit(char c);

// The text of a received answer as the page routines read it: up to its first NUL byte.
std::string_view AnswerText(std::string_view bytes);
