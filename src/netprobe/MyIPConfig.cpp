#include "netprobe/MyIPConfig.h"

#include "app/PumpDelay.h"
#include "platform/AdapterTable.h"
#include "platform/NetworkManagerClient.h"
#include "platform/RunCancellation.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

constexpr const char* NoAddress = "0.0.0.0";

// inet_addr's reading of a dotted quad, as four bytes in network order (an unreadable text gives
// 255.255.255.255, as inet_addr does).
Ipv4Bytes DottedQuadBytes(const std::string& text) {
    const in_addr_t value = inet_addr(text.c_str());
    Ipv4Bytes bytes{};
    static_assert(sizeof value == bytes.size());
    std::memcpy(bytes.data(), &value, bytes.size());
    return bytes;
}

} // namespace

bool CMyIPConfig::ReadIPConfig() {
    const std::optional<std::vector<AdapterEntry>> table = ReadAdapterTable();
    // A failed read, or no interface at all, leaves the fields as they were.
    if (!table || table->empty()) {
        return false;
    }
    const AdapterEntry* examined = nullptr;
    for (const AdapterEntry& entry : *table) {
        examined = &entry;
        if (entry.Address != NoAddress) {
            break;
        }
    }
    adapterName_ = examined->Name;
    addressText_ = examined->Address;
    gatewayText_ = examined->Gateway;
    prefixLength_ = examined->PrefixLength;
    // NetworkManager's IPv4 method where it manages the interface; otherwise a dynamic address (with
    // a finite lifetime) is taken as one from DHCP. Asked only for the interface that was chosen.
    DhcpEnabled = NetworkManagerUsesDhcp(adapterName_).value_or(examined->DynamicAddress) ? 1 : 0;
    return addressText_ != NoAddress;
}

bool CMyIPConfig::WaitForAddress(std::uint16_t tries, Ipv4Bytes* address) {
    if (address != nullptr) {
        (*address)[0] = 0;
    }
    const unsigned limit = tries == 0 ? 1u : tries;
    for (unsigned done = 0;;) {
        if (ReadIPConfig()) {
            if (address != nullptr) {
                *address = DottedQuadBytes(addressText_);
            }
            return true;
        }
        PumpDelay(1000);
        // The window was closed: no more tries.
        if (++done >= limit || RunCancelled()) {
            return false;
        }
    }
}

std::string CMyIPConfig::GetAdapterName() const {
    return adapterName_;
}

Ipv4Bytes CMyIPConfig::GetGateway() const {
    return DottedQuadBytes(gatewayText_);
}

int CMyIPConfig::GetPrefixLength() const {
    return prefixLength_;
}
