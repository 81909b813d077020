#pragma once

// The entries of the wireless step's security list, by index, and the lengths of their keys: WEP
// with a text key of exactly 5 characters (64-bit), or WPA-PSK with a passphrase of 8 to 63.
enum WirelessSecurity : int { NoSecurity = 0, Wep64 = 1, WpaPsk = 2 };

inline constexpr int WepKeyLength = 5;
inline constexpr int WpaKeyMinLength = 8;
inline constexpr int WpaKeyMaxLength = 63;
