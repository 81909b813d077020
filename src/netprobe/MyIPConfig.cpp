#include "netprobe/MyIPConfig.h"

bool CMyIPConfig::ReadIPConfig() {
    return false;
}

bool CMyIPConfig::WaitForAddress(std::uint16_t, Ipv4Bytes* address) {
    if (address != nullptr) {
        (*address)[0] = 0;
    }
    return false;
}

std::string CMyIPConfig::GetAdapterName() const {
    return adapterName_;
}

Ipv4Bytes CMyIPConfig::GetGateway() const {
    return {};
}
