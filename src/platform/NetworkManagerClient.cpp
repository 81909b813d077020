#include "platform/NetworkManagerClient.h"

bool NetworkManagerReachable() {
    return false;
}

std::optional<bool> NetworkManagerUsesDhcp(const std::string&) {
    return std::nullopt;
}
