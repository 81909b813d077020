/*
 * Forwards each question about the PC's profiles and proxy to the phonebook or a free function.
 */
#include "steps/live/LiveHost.h"

#include "hostsettings/BrowserProxy.h"
#include "hostsettings/MyRas.h"
#include "router/RouterPages.h"

bool LiveHost::LoadPhonebook() {
    return Phonebook().LoadEntryNames();
}

bool LiveHost::PhonebookHasVpnEntry(int kind) {
    return Phonebook().HasVpnEntry(kind);
}

bool LiveHost::ReadBrowserProxy(const std::string& pageHost, std::string& proxyAddress) {
    // Without the leading :: the name would find this member and call itself endlessly.
    return ::ReadBrowserProxy(pageHost, proxyAddress);
}

bool LiveHost::TestProxyReach(const std::string& proxyAddress) {
    return ::TestProxyReach(proxyAddress);
}
