/*
 * Converts between QString and bytes in two encodings, Latin-1 for router text and UTF-8 for
 * system text. ToRouterText and CheckedRouterText test the whole text before the shared encoder
 * runs, and differ only in how they refuse; RouterTextForMeasuring skips the test. Lengths are
 * passed along, so a zero byte does not cut a text short.
 */
#include "app/RouterText.h"

#include <QByteArray>
#include <stdexcept>

namespace {

constexpr char16_t HighestEightBitCode = 0xFF;

bool HasEightBitForm(QStringView text) {
    // QChar is a UTF-16 unit: a character beyond U+FFFF comes as two surrogates, both above 0xFF,
    // so it is refused too.
    for (const QChar character : text) {
        if (character.unicode() > HighestEightBitCode) {
            return false;
        }
    }
    return true;
}

// Each character as the byte of its code; a character without an 8-bit form becomes '?'. Callers
// decide first whether that may happen.
std::string Latin1Bytes(QStringView text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

QString FromRouterText(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<std::string> ToRouterText(QStringView text) {
    if (!HasEightBitForm(text)) {
        return std::nullopt;
    }
    return Latin1Bytes(text);
}

std::string CheckedRouterText(QStringView text) {
    if (!HasEightBitForm(text)) {
        throw std::logic_error("a text without an 8-bit form was taken for router text");
    }
    return Latin1Bytes(text);
}

std::string RouterTextForMeasuring(QStringView text) {
    return Latin1Bytes(text);
}

QString FromSystemText(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToSystemText(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
