#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The texts of the internet settings form, one member per input box, as the user typed them. The
// commands read only the members of the connection type they are built for.
struct WanSettingsForm {
    std::string StaticIPEB, StaticMaskEB, StaticGatewayEB, StaticDNS1EB, StaticDNS2EB;
    std::string PPPoEUsernameEB, PPPoEPasswordEB, ISWANPPPoEServiceEB;
    std::string ISWANPPTPIPEB, ISWANPPTPMaskEB, ISWANPPTPServerIPEB, ISWANPPTPAccountEB, ISWANPPTPPasswordEB;
    std::string ISWANL2TPIPEB, ISWANL2TPMaskEB, ISWANL2TPGatewayEB, ISWANL2TPServerIPEB, ISWANL2TPAccountEB,
        ISWANL2TPPasswordEB;
    std::string ISWANBigPondAccountEB, ISWANBigPondPasswordEB, ISWANBigPondServerEB;
    std::string ISWANTeliaUsernameEB, ISWANTeliaPasswordEB;
};

// The wireless form: network name, the chosen channel's text (empty when none is chosen), the index
// of the security choice (0 none, 1 WEP 64-bit, 2 WPA-PSK) and the key.
struct WirelessSettingsForm {
    std::string WLANSSIDEB;
    std::string WLANCHCB;
    int SecurityIndex = 0;
    std::string WLANKeyEB;
};

// The input boxes of the two forms, one value each, named as the boxes are; the wizard maps each to its
// box. None names no box.
enum class FormField {
    None,
    StaticIPEB,
    StaticMaskEB,
    StaticGatewayEB,
    StaticDNS1EB,
    StaticDNS2EB,
    PPPoEUsernameEB,
    PPPoEPasswordEB,
    ISWANPPPoEServiceEB,
    ISWANPPTPIPEB,
    ISWANPPTPMaskEB,
    ISWANPPTPServerIPEB,
    ISWANPPTPAccountEB,
    ISWANPPTPPasswordEB,
    ISWANL2TPIPEB,
    ISWANL2TPMaskEB,
    ISWANL2TPGatewayEB,
    ISWANL2TPServerIPEB,
    ISWANL2TPAccountEB,
    ISWANL2TPPasswordEB,
    ISWANBigPondAccountEB,
    ISWANBigPondPasswordEB,
    ISWANBigPondServerEB,
    ISWANTeliaUsernameEB,
    ISWANTeliaPasswordEB,
    WLANSSIDEB,
    WLANCHCB,
    WLANKeyEB,
};

inline constexpr std::size_t CommandCapacity = 255;
inline constexpr std::uint32_t CommandWaitMs = 2000;
inline constexpr std::uint32_t WpaCommandWaitMs = 25000;

// A configuration command ready to send, or the reason it was not built. A command is never cut: when
// a value does not fit its escape buffer, or the whole command would pass CommandCapacity characters,
// nothing is built and `tooLongField` is the field to shorten (the free-text field with the longest
// encoded value among those that make the command too long).
struct RouterCommand {
    bool Built = false;
    std::string Text;
    std::uint32_t WaitMs = CommandWaitMs;
    FormField TooLongField = FormField::None;
};

// The internet settings command of the connection type (1 to 7); a type outside those builds nothing
// and names no field.
RouterCommand BuildWanCommand(std::string_view routerUrl, int wanType, const WanSettingsForm& form);

// The wireless command; WPA-PSK waits WpaCommandWaitMs for the router's answer, the others
// CommandWaitMs.
RouterCommand BuildWirelessCommand(std::string_view routerUrl, const WirelessSettingsForm& form);

// The restart command.
RouterCommand BuildRebootCommand(std::string_view routerUrl);
