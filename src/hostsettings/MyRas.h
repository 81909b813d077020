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

    // Reads the first profiles (at most 10, in NetworkManager's order), once: the look-ups below
    // answer from what this call read, until the next one. True when there is at least one. Without
    // NetworkManager it is false and the look-ups find nothing. The whole read takes 2.5 s at most:
    // profiles that NetworkManager has not given by then are left out, as if they were not there.
    bool LoadEntryNames();
    // The user name and service name of the first PPPoE profile among the loaded ones.
    bool FindPppoeEntry(std::string& userName, std::string& serviceName);
    // Whether a VPN profile of kind 4 (PPTP) or 5 (L2TP) is among the loaded ones.
    bool HasVpnEntry(int kind);
    // The user name of the first PPTP profile.
    bool FindPptpEntry(std::string& userName);
    // The user name and server of the first L2TP profile.
    bool FindL2tpEntry(std::string& userName, std::string& server);

    enum class EntryKind { Pppoe, Pptp, L2tp };
    // What the wizard takes from one dial-up or VPN profile.
    struct Entry {
        EntryKind Kind = EntryKind::Pppoe;
        std::string UserName;
        // The PPPoE service name, or the VPN server.
        std::string ServiceOrServer;
    };

private:
    // The loaded profiles' entries in NetworkManager's order; a profile whose texts cannot be taken is
    // counted among the 10 but has no entry.
    std::vector<Entry> entries_;
};

// The one phonebook of the run.
CMyRas& Phonebook();
