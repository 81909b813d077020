#pragma once

#include "steps/HostPort.h"

// The PC's settings: the run's phonebook (hostsettings/MyRas.h), the desktop's proxy
// (hostsettings/BrowserProxy.h) and the proxy reach test (router/RouterPages.h).
class LiveHost final : public HostPort {
public:
    bool LoadPhonebook() override;
    bool PhonebookHasVpnEntry(int kind) override;
    bool ReadBrowserProxy(const std::string& pageHost, std::string& proxyAddress) override;
    bool TestProxyReach(const std::string& proxyAddress) override;
};
