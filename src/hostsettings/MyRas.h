#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PC's dial-up and VPN profiles (the name is the remote-access phonebook's, where such profiles
// were kept), read from NetworkManager's connection profiles: PPPoE
// connections and VPN connections of the PPTP or L2TP kind. Secrets are never asked for.
class CMyRas {
public:
    static constexpr std::size_t MaxEntries = 10;

    // Reads the names of the first profiles (at most 10, in NetworkManager's order). True when there
    // is at least one. Without NetworkManager it is false and the names stay as they were.
    bool LoadEntryNames();
    // The user name and service name of the first PPPoE profile among the loaded names.
    bool FindPppoeEntry(std::string& userName, std::string& serviceName);
    // Whether a VPN profile of kind 4 (PPTP) or 5 (L2TP) is among the loaded names.
    bool HasVpnEntry(int kind);
    // The user name of the first PPTP profile.
    bool FindPptpEntry(std::string& userName);
    // The user name and server of the first L2TP profile.
    bool FindL2tpEntry(std::string& userName, std::string& server);

private:
    // The loaded profiles by their object paths (two profiles may share a name), in NetworkManager's
    // order. The look-ups read each profile afresh.
    std::vector<std::string> entryPaths_;
};

// The one phonebook of the run.
CMyRas& Phonebook();
