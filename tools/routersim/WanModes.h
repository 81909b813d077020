#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>
#include <span>

// The Internet connections the simulated router can detect, and the one table of what each one is
// called and shows: the options, the state page and the network page all read it. No I/O here.

namespace routersim {

enum class WanMode { Dynamic, Pppoe, Unknown, Down };

struct WanModeRow {
    WanMode Mode;
    // Its name in the options ("wan-mode pppoe").
    QStringView Name;
    // The state page's wan_state value, which the wizard looks for, and the words beside it.
    QByteArrayView StateMarker;
    QByteArrayView StateText;
    // The network page's "Connection Type=" value.
    QStringView ConnectionType;
};

// Every mode, in the order the options list them.
std::span<const WanModeRow> WanModeRows();

const WanModeRow& WanModeRowOf(WanMode mode);

// The mode of an option's value; none for a name that is no mode's (names are lower-case).
std::optional<WanMode> WanModeNamed(QStringView name);

QString WanModeName(WanMode mode);

// "dynamic, pppoe, unknown or down", for the help and the options' messages.
QString WanModeNameList();

} // namespace routersim
