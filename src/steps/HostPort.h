#pragma once

#include <string>

// What the steps read of the PC's own settings: its dial-up and VPN profiles (the phonebook) and the
// browser's proxy, and whether that proxy can be reached.
class HostPort {
public:
    virtual ~HostPort() = default;

    // Reads the profiles anew; true when there is at least one.
    virtual bool LoadPhonebook() = 0;
    // Whether a VPN profile of the kind (WanTypePptp or WanTypeL2tp) is among those loaded last.
    virtual bool PhonebookHasVpnEntry(int kind) = 0;
    // Whether the browser's web pages on `pageHost` go through a proxy; `proxyAddress` then holds
    // "http://" and the proxy's host and port.
    virtual bool ReadBrowserProxy(const std::string& pageHost, std::string& proxyAddress) = 0;
    // Whether a connection to the proxy can be opened.
    virtual bool TestProxyReach(const std::string& proxyAddress) = 0;
};
