#pragma once

#include "WanModes.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The simulator's settings and the one place that reads them from text: the command line and the
// scenario file both come here, option by option. No I/O here.

namespace routersim {

enum class FaultKind { Delay, Hang, GarbageStatus, Oversized, Unauthorized, UdpSilent, UdpDelay };

struct Fault {
    FaultKind Kind = FaultKind::Delay;
    int Value = 0; // milliseconds for Delay and UdpDelay, body bytes for Oversized
    QString Path;  // only requests whose path is this; empty: every request
    bool operator==(const Fault&) const = default;
};

inline constexpr int DefaultOversizedBytes = 20000;

struct Settings {
    // Taken when the simulator starts; later changes in the scenario file are ignored.
    QHostAddress Listen{QHostAddress::AnyIPv4};
    quint16 Port = 80; // 0: a free port
    QString LogPath;   // empty: no log; "-": standard output
    bool Udp = true;
    quint16 UdpPort = 9; // 0: a free port
    QString ScenarioPath;

    // The router's behaviour, which the scenario file may change while it runs.
    QString Password; // of the user "admin"
    WanMode Mode = WanMode::Dynamic;
    QString Channels = QStringLiteral("1FFF"); // channel mask, upper-case hex
    // The router's own internet address; empty: the network page names none.
    QString WanAddress = QStringLiteral("203.0.113.2");
    QString WanGateway = QStringLiteral("203.0.113.1");
    QString WanDns = QStringLiteral("203.0.113.53"); // one address or "A, B"
    int RestartMs = 3000;
    bool RestartIcmpSysctl = false;
    // The router's clock was never set: its answers are dated 1 January 2000, and its pages end with a
    // firmware line that holds "200" (as "2000-2009").
    bool UnsetClock = false;
    QList<Fault> Faults;

    // True when the settings that are taken only at start differ.
    bool StartupDiffers(const Settings& other) const;
};

struct OptionInfo {
    QString Name;
    QString ValueName; // empty for a switch
    QString Description;
    bool StartupOnly = false;
    bool AllowedInScenario = true;
};

// Every option, in the order --help lists them.
const QList<OptionInfo>& OptionTable();

const OptionInfo* FindOption(QStringView name);

// Sets one option from its text (a switch takes an empty value, or on/off, yes/no, true/false,
// 1/0). Returns a message for the user when the option or its value is not valid; `settings` is
// then unchanged.
std::optional<QString> ApplyOption(Settings& settings, QStringView name, QStringView value);

// Applies a scenario file's text on top of `settings`: one option a line as "name value" or
// "name=value" (a leading "--" is allowed), empty lines and lines beginning with "#" ignored.
// Returns "line N: message" for the first bad line; `settings` is then unchanged.
std::optional<QString> ApplyScenario(Settings& settings, QStringView text);

// Reads "KIND[=VALUE][@PATH]" (blanks around "@" allowed).
std::optional<Fault> ParseFault(QStringView text, QString* error);

// The faults that apply to a request for `path`; for a datagram, pass an empty path (only faults
// without a path apply). For each kind the last fault that matches counts.
struct ActiveFaults {
    std::optional<int> DelayMs;
    bool Hang = false;
    bool GarbageStatus = false;
    std::optional<int> OversizedBytes;
    bool Unauthorized = false;
    bool UdpSilent = false;
    std::optional<int> UdpDelayMs;
};
ActiveFaults FaultsFor(const QList<Fault>& faults, QStringView path);

} // namespace routersim
