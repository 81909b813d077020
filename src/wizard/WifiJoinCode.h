#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <string_view>

// The standard Wi-Fi QR code that phone cameras read to join a network:
//     WIFI:T:WPA;S:<name>;P:<key>;;
// T is WPA for WPA-PSK, WEP for the 64-bit WEP key, nopass without a key (no P field then). In the
// name and the key the characters \ ; , : " are escaped with a backslash; a value made only of
// hexadecimal digits is put in double quotes, so that it is not read as bytes given in hexadecimal.

enum class WifiJoinSecurity { None, Wep, WpaPsk };

// The code's text for the network. The name and the key are the wireless form's texts (printable 7-bit
// characters, as the input checks allow); the key is left out without security.
std::string WifiJoinText(WifiJoinSecurity security, std::string_view name, std::string_view key);

// The QR code of `text`: medium error correction, black modules of `modulePixels` × `modulePixels`
// whole pixels on white, with the standard quiet zone of four modules all round. Nothing when the
// text does not fit into a QR code.
std::optional<QImage> DrawQrCode(std::string_view text, int modulePixels);
