#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

// Where 8-bit text meets the window's QString: the one place that turns bytes into text and back.
//
// Router text is what the router reads and writes: its pages, the values of its commands, the
// administrator password, and the phonebook's texts that go into the forms. It is ISO 8859-1, byte for
// byte: byte N is the character U+00NN. Every byte, those above 127 too, therefore becomes exactly one
// character and comes back as the same byte; a character above U+00FF has no 8-bit form, and a text
// holding one is never turned into router text (nothing is put in its place).
//
// System text is what the rest of the system names and writes: interface names, D-Bus object paths,
// host names, the settings file's values and the messages on standard error. It is UTF-8, as the system
// keeps it; a byte sequence that is no UTF-8 reads as U+FFFD, so such a name never matches another.

// --- Router text.
// The text of the router's bytes.
QString FromRouterText(std::string_view bytes);
// The router's bytes for the text; nothing when a character has no 8-bit form, so that a text is
// taken whole or not at all.
std::optional<std::string> ToRouterText(QStringView text);
// The router's bytes for a text already known to have an 8-bit form: one that the input checks admitted
// (they admit only printable 7-bit texts), one from a box that takes only 8-bit characters, or one
// that came from the router. A character without an 8-bit form is a fault of the caller: it throws
// std::logic_error rather than send another text.
std::string CheckedRouterText(QStringView text);
// Only to measure a command that is built to see whether its values fit, never to send one: the text's
// bytes, with '?' standing for each character that has no 8-bit form, one byte as every character
// takes. A text holding such a character never passes the input checks, so it never reaches the router.
std::string RouterTextForMeasuring(QStringView text);

// --- System text.
QString FromSystemText(std::string_view bytes);
std::string ToSystemText(QStringView text);
