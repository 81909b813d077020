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
    WanMode mode;
    // Its name in the options ("wan-mode pppoe").
    QStringView name;
    // The state page's wan_state value, which the wizard looks for, and the words beside it.
    QByteArrayView stateMarker;
    QByteArrayView stateText;
    // The network page's "Connection Type=" value.
    QStringView connectionType;
};

// Every mode, in the order the options list them.
std::span<const WanModeRow> wanModeRows();

const WanModeRow& wanModeRow(WanMode mode);

// The mode of an option's value; none for a name that is no mode's (names are lower-case).
std::optional<WanMode> wanModeNamed(QStringView name);

QString wanModeName(WanMode mode);

// "dynamic, pppoe, unknown or down", for the help and the options' messages.
QString wanModeNameList();

} // namespace routersim
