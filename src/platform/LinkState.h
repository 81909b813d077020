#pragma once

#include <optional>
#include <string>
#include <vector>

// The link state of network interfaces from /sys/class/net.

// The non-loopback interfaces in index order. Empty when /sys/class/net cannot be read.
std::vector<std::string> ListLinkInterfaces();

// One interface held open by its /sys/class/net folder, so that it stays the same device even if
// another one takes its name later. Owns the folder's descriptor.
class InterfaceLink {
public:
    // Empty when there is no such interface, or the name cannot be one (a path, too long).
    static std::optional<InterfaceLink> Open(const std::string& name);

    InterfaceLink(InterfaceLink&& other) noexcept;
    InterfaceLink& operator=(InterfaceLink&& other) noexcept;
    InterfaceLink(const InterfaceLink&) = delete;
    InterfaceLink& operator=(const InterfaceLink&) = delete;
    ~InterfaceLink();

    // False once the interface is gone.
    bool Present() const;
    // True with a carrier, false without one or while the interface is down (the kernel then refuses
    // to read the carrier); empty when the interface is gone or the state cannot be read.
    std::optional<bool> CarrierUp() const;

private:
    explicit InterfaceLink(int directory) : directory_(directory) {}
    std::optional<std::string> ReadAttribute(const char* name, int* error) const;

    int directory_ = -1;
};
