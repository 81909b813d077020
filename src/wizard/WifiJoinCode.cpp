/*
 * Turns a network's name, key and security into the join text, and a text into a QR image.
 * WifiJoinText passes the name and key through FieldValue, which escapes and quotes them;
 * DrawQrCode lets libqrencode lay out the modules and paints each dark one as a square.
 */
#include "wizard/WifiJoinCode.h"

#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace {

constexpr std::string_view EscapedCharacters = "\\;,:\"";
constexpr int QuietZoneModules = 4;

bool OnlyHexDigits(std::string_view value) {
    return !value.empty() && value.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// The quotes go on after the escaping and so get no backslash themselves: ab;x becomes ab\;x,
// while 12345 becomes "12345". An empty value stays empty and unquoted.
std::string FieldValue(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size() + 2);
    for (const char c : value) {
        if (EscapedCharacters.find(c) != std::string_view::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return OnlyHexDigits(value) ? '"' + escaped + '"' : escaped;
}

// The code is allocated by libqrencode, so its own function has to release it.
struct QrCodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

std::string WifiJoinText(WifiJoinSecurity security, std::string_view name, std::string_view key) {
    std::string text = "WIFI:T:";
    switch (security) {
    case WifiJoinSecurity::None:
        text += "nopass";
        break;
    case WifiJoinSecurity::Wep:
        text += "WEP";
        break;
    case WifiJoinSecurity::WpaPsk:
        text += "WPA";
        break;
    }
    text += ";S:" + FieldValue(name) + ';';
    if (security != WifiJoinSecurity::None) {
        text += "P:" + FieldValue(key) + ';';
    }
    // Closes the whole text after the last field's own semicolon: an open network Home gives
    // WIFI:T:nopass;S:Home;;
    text += ';';
    return text;
}

std::optional<QImage> DrawQrCode(std::string_view text, int modulePixels) {
    if (modulePixels < 1) {
        return std::nullopt;
    }
    // A string_view need not end in a NUL, which the C function needs.
    const std::string data(text);
    // Version 0: the smallest symbol that holds the text; byte mode, so every character is kept.
    const std::unique_ptr<QRcode, QrCodeDeleter> code(
        QRcode_encodeString8bit(data.c_str(), 0, QR_ECLEVEL_M));
    if (!code || code->width <= 0) {
        return std::nullopt;
    }
    // The quiet zone counts on both sides: 21 modules at 4 pixels give 29 modules, an image 116
    // pixels wide.
    const int modules = code->width + 2 * QuietZoneModules;
    QImage image(modules * modulePixels, modules * modulePixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            // Bit 0 of each module's byte: dark.
            if ((code->data[row * code->width + column] & 1U) != 0) {
                painter.fillRect((QuietZoneModules + column) * modulePixels, (QuietZoneModules + row) * modulePixels,
                                 modulePixels, modulePixels, Qt::black);
            }
        }
    }
    return image;
}
