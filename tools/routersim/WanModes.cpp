#include "WanModes.h"

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

constexpr std::array<WanModeRow, 4> kWanModes{{
    {WanMode::Dynamic, u"dynamic", "1,000", "Connected (dynamic address)", u"Dynamic IP"},
    {WanMode::Pppoe, u"pppoe", "2,000", "Connected (PPPoE)", u"PPPoE"},
    {WanMode::Unknown, u"unknown", "-1,000", "Connection type not recognised", u"Unknown"},
    {WanMode::Down, u"down", ",0000", "Cable not connected", u"Not connected"},
}};

} // namespace

std::span<const WanModeRow> wanModeRows() {
    return kWanModes;
}

const WanModeRow& wanModeRow(WanMode mode) {
    for (const WanModeRow& row : kWanModes) {
        if (row.mode == mode) {
            return row;
        }
    }
    throw std::logic_error("a connection mode without a row in the table of modes");
}

std::optional<WanMode> wanModeNamed(QStringView name) {
    for (const WanModeRow& row : kWanModes) {
        if (row.name == name) {
            return row.mode;
        }
    }
    return std::nullopt;
}

QString wanModeName(WanMode mode) {
    return wanModeRow(mode).name.toString();
}

QString wanModeNameList() {
    QString list;
    for (std::size_t i = 0; i < kWanModes.size(); ++i) {
        if (i > 0) {
            list += i + 1 == kWanModes.size() ? u" or "_s : u", "_s;
        }
        list += kWanModes[i].name;
    }
    return list;
}

} // namespace routersim
