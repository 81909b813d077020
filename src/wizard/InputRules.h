#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class QLineEdit;

// The rules that the Internet Setting forms apply to what the user typed. The texts are the 8-bit
// texts the router receives: a printable character is one of 0x20 (blank) to 0x7E (tilde); every
// other character fails, control characters and letters outside 7-bit ASCII alike. Only the address
// rules trim; elsewhere blanks are ordinary printable characters.

// --- On a text.
bool IsPrintable(QStringView text);
// The text without the blanks and control characters (codes up to 0x20) at either end.
QStringView TrimmedOfBlanks(QStringView text);
// The trimmed text when it is a dotted IPv4 address of four decimal numbers (0 to 255 each, no
// leading zeros, at most 15 characters), other than the all-ones address 255.255.255.255.
std::optional<QString> TrimmedIPv4Address(QStringView text);
// The trimmed text when it is a host name: labels of letters, digits and hyphens (a hyphen neither
// first nor last), 1 to 63 characters each, joined by dots, at most MaxHostNameLength in all; the last
// label is not a number.
std::optional<QString> TrimmedHostName(QStringView text);
inline constexpr qsizetype MaxHostNameLength = 63;

// --- On an edit box; each reads the box's current text.
// Not empty and every character printable.
bool IsPrintableText(const QLineEdit* box);
// Exactly `length` characters, all printable.
bool IsTextOfLength(const QLineEdit* box, int length);
// `minimum` to `maximum` characters, all printable.
bool IsTextLengthInRange(const QLineEdit* box, int minimum, int maximum);
// Empty, or every character printable.
bool IsOptionalText(const QLineEdit* box);
// A dotted IPv4 address after trimming; on success the box then holds the trimmed text.
bool IsIPv4AddressText(QLineEdit* box);
// A server given by dotted IPv4 address or by host name; on success the box holds the trimmed text.
bool IsAddressOrHostText(QLineEdit* box);
