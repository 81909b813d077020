/*
 * Keeps two tables with the same indexes: interface names and open interfaces. ListPacketAdapters
 * has to run first, since OpenPacketAdapter looks its name up there; QueryLinkUp then works on the
 * open slot until ClosePacketAdapter empties it.
 */
#include "netprobe/PacketDriver.h"

#include "platform/LinkState.h"

#include <array>
#include <optional>

namespace {

std::array<std::string, PacketAdapterCount>& AdapterNames() {
    static std::array<std::string, PacketAdapterCount> names;
    return names;
}

std::array<std::optional<InterfaceLink>, PacketAdapterCount>& OpenAdapters() {
    static std::array<std::optional<InterfaceLink>, PacketAdapterCount> adapters;
    return adapters;
}

bool InTable(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < PacketAdapterCount;
}

} // namespace

bool ListPacketAdapters() {
    const std::vector<std::string> interfaces = ListLinkInterfaces();
    // An empty list leaves the names of the previous listing in place.
    if (interfaces.empty()) {
        return false;
    }
    auto& names = AdapterNames();
    for (std::size_t i = 0; i < PacketAdapterCount; ++i) {
        // Entries past the end are blanked, so a shorter list leaves no old names: three
        // interfaces fill 0 to 2 and clear 3 to 127. Slots already open are not touched and keep
        // the interface they were opened with.
        names[i] = i < interfaces.size() ? interfaces[i].substr(0, PacketAdapterNameLength) : std::string();
    }
    return true;
}

bool OpenPacketAdapter(int index) {
    if (!InTable(index)) {
        return false;
    }
    auto& slot = OpenAdapters()[static_cast<std::size_t>(index)];
    const std::string& name = AdapterNames()[static_cast<std::size_t>(index)];
    // Assigning lets go of whatever the slot held, so a failed reopen leaves it empty.
    slot = name.empty() ? std::nullopt : InterfaceLink::Open(name);
    return slot.has_value();
}

bool QueryLinkUp(int index, bool& linkUp) {
    linkUp = false;
    if (!InTable(index)) {
        return false;
    }
    const auto& slot = OpenAdapters()[static_cast<std::size_t>(index)];
    if (!slot || !slot->Present()) {
        return false;
    }
    const std::optional<bool> carrier = slot->CarrierUp();
    // An unreadable carrier is a failed query, unlike a carrier that reads as down, which succeeds
    // with linkUp false.
    if (!carrier) {
        return false;
    }
    linkUp = *carrier;
    return true;
}

void ClosePacketAdapter(int index) {
    if (InTable(index)) {
        OpenAdapters()[static_cast<std::size_t>(index)].reset();
    }
}

std::string PacketAdapterName(int index) {
    return InTable(index) ? AdapterNames()[static_cast<std::size_t>(index)] : std::string();
}
