#pragma once

#include <optional>
#include <string>
#include <vector>

// One network interface as the adapter read sees it.
struct AdapterEntry {
    std::string Name;
    // Whether the first address is dynamic (has a finite lifetime, as DHCP clients set it).
    bool DynamicAddress = false;
    // First IPv4 address in dotted-quad text; "0.0.0.0" when the interface has none.
    std::string Address = "0.0.0.0";
    // The first address's prefix length (its subnet); 0 when the interface has none.
    int PrefixLength = 0;
    // Gateway of the interface's first default route (lowest metric); "0.0.0.0" when there is none.
    std::string Gateway = "0.0.0.0";
};

// The interfaces in index order, loopback left out, read over rtnetlink. Empty when the kernel
// could not be asked.
std::optional<std::vector<AdapterEntry>> ReadAdapterTable();
