/*
 * Holds the table of connection modes and the lookups over it, by mode and by name; the list of
 * names for messages is built from the same rows, so it cannot drift from what is accepted.
 */
#include "WanModes.h"

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

// A new WanMode needs a row here and a larger array size, or WanModeRowOf throws for it.
constexpr std::array<WanModeRow, 4> WanModes{{
    {WanMode::Dynamic, u"dynamic", "1,000", "Connected (dynamic address)", u"Dynamic IP"},
    {WanMode::Pppoe, u"pppoe", "2,000", "Connected (PPPoE)", u"PPPoE"},
    {WanMode::Unknown, u"unknown", "-1,000", "Connection type not recognised", u"Unknown"},
    {WanMode::Down, u"down", ",0000", "Cable not connected", u"Not connected"},
}};

} // namespace

std::span<const WanModeRow> WanModeRows() {
    return WanModes;
}

// The reference points into the constant table and stays valid for the whole run.
const WanModeRow& WanModeRowOf(WanMode mode) {
    for (const WanModeRow& row : WanModes) {
        if (row.Mode == mode) {
            return row;
        }
    }
    throw std::logic_error("a connection mode without a row in the table of modes");
}

std::optional<WanMode> WanModeNamed(QStringView name) {
    for (const WanModeRow& row : WanModes) {
        if (row.Name == name) {
            return row.Mode;
        }
    }
    return std::nullopt;
}

QString WanModeName(WanMode mode) {
    return WanModeRowOf(mode).Name.toString();
}

QString WanModeNameList() {
    QString list;
    for (std::size_t i = 0; i < WanModes.size(); ++i) {
        if (i > 0) {
            // With four rows, the second and third names follow a comma and the fourth follows "
            // or ".
            list += i + 1 == WanModes.size() ? u" or "_s : u", "_s;
        }
        list += WanModes[i].Name;
    }
    return list;
}

} // namespace routersim
