#pragma once

#include "app/ErrorCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class LanguageResources;

// An IPv4 address as four bytes, the first number of the dotted quad first.
using Ipv4Bytes = std::array<std::uint8_t, 4>;

// The address as a dotted quad, "192.168.0.1".
std::string DottedQuadText(const Ipv4Bytes& address);

// Connection type codes of WanType.
enum WanTypeCode : int {
    WanTypeNone = 0,
    WanTypeDynamicIp = 1,
    WanTypeStaticIp = 2,
    WanTypePppoe = 3,
    WanTypePptp = 4,
    WanTypeL2tp = 5,
    WanTypeBigPond = 6,
    WanTypeTelia = 7,
};

// The one record of the run. Only the user-interface thread reads or writes it. Texts are 8-bit and
// are sent to the router byte for byte (router text, app/RouterText.h), except the proxy address,
// whose host is the system's name for it (system text); the capacities below are the most characters
// each may hold.
struct SessionState {
    static constexpr std::size_t AdminPasswordCapacity = 30;
    static constexpr std::size_t AddressTextCapacity = 16;
    static constexpr std::size_t UrlCapacity = 255;
    static constexpr std::size_t AdapterNameCapacity = 511;

    int LanguageId = 1;
    // The loaded language resource file; null when loading it failed. Owned here for the whole run.
    std::unique_ptr<LanguageResources> ResourceLibrary;
    // What the names meant on the system the wizard came from, and what they mean here (see
    // app/PlatformProfile.h): IsNtFamily is always true on Linux, so the link check through the packet
    // driver is passed over; IsVistaOrLater is true when NetworkManager cannot be reached, so the
    // wizard cannot switch the adapter to DHCP itself and asks the user to.
    bool IsNtFamily = true;
    bool IsVistaOrLater = false;

    ErrorId ErrorCode = ErrorId::None;
    int WanType = WanTypeNone;
    std::string AdminPassword;

    int InstallDeviceStep = 0;
    int InternetSettingStep = 0;
    int NetworkStatusStep = 0;
    bool InstallDeviceErrorPending = false;
    bool InternetSettingErrorPending = false;
    bool NetworkStatusErrorPending = false;
    int NetworkStatusRetryCount = 0;

    std::string WanGateway;
    // The router's own WAN address as its network page names it (empty where it names none).
    std::string WanAddress;
    std::string WanDns;
    std::string ProxyAddress;

    Ipv4Bytes PcAddress{};
    Ipv4Bytes PcGateway{};
    Ipv4Bytes RouterAddress{};
    // "http://" and the router's dotted address, never with a trailing slash.
    std::string RouterUrl;
    std::string AdapterName;

    SessionState();
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;
    SessionState(SessionState&&) noexcept;
    SessionState& operator=(SessionState&&) noexcept;
};

// The session of this process.
SessionState& Session();
