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

enum class FaultKind { Delay, Hang, GarbageStatus, Oversized, Unauthorized, UdpSilent };

struct Fault {
    FaultKind kind = FaultKind::Delay;
    int value = 0; // milliseconds for Delay, body bytes for Oversized
    QString path;  // only requests whose path is this; empty: every request
    bool operator==(const Fault&) const = default;
};

inline constexpr int kDefaultOversizedBytes = 20000;

struct Settings {
    // Taken when the simulator starts; later changes in the scenario file are ignored.
    QHostAddress listen{QHostAddress::AnyIPv4};
    quint16 port = 80; // 0: a free port
    QString logPath;   // empty: no log; "-": standard output
    bool udp = true;
    quint16 udpPort = 9; // 0: a free port
    QString scenarioPath;

    // The router's behaviour, which the scenario file may change while it runs.
    QString password; // of the user "admin"
    WanMode wanMode = WanMode::Dynamic;
    QString channels = QStringLiteral("1FFF"); // channel mask, upper-case hex
    QString wanGateway = QStringLiteral("10.0.0.1");
    QString wanDns = QStringLiteral("10.0.0.53"); // one address or "A, B"
    int restartMs = 3000;
    bool restartIcmpSysctl = false;
    QList<Fault> faults;

    // True when the settings that are taken only at start differ.
    bool startupDiffers(const Settings& other) const;
};

struct OptionInfo {
    QString name;
    QString valueName; // empty for a switch
    QString description;
    bool startupOnly = false;
    bool allowedInScenario = true;
};

// Every option, in the order --help lists them.
const QList<OptionInfo>& optionTable();

const OptionInfo* findOption(QStringView name);

// Sets one option from its text (a switch takes an empty value, or on/off, yes/no, true/false,
// 1/0). Returns a message for the user when the option or its value is not valid; `settings` is
// then unchanged.
std::optional<QString> applyOption(Settings& settings, QStringView name, QStringView value);

// Applies a scenario file's text on top of `settings`: one option a line as "name value" or
// "name=value" (a leading "--" is allowed), empty lines and lines beginning with "#" ignored.
// Returns "line N: message" for the first bad line; `settings` is then unchanged.
std::optional<QString> applyScenario(Settings& settings, QStringView text);

// Reads "KIND[=VALUE][@PATH]" (blanks around "@" allowed).
std::optional<Fault> parseFault(QStringView text, QString* error);

// The faults that apply to a request for `path`; for a datagram, pass an empty path (only faults
// without a path apply). For each kind the last fault that matches counts.
struct ActiveFaults {
    std::optional<int> delayMs;
    bool hang = false;
    bool garbageStatus = false;
    std::optional<int> oversizedBytes;
    bool unauthorized = false;
    bool udpSilent = false;
};
ActiveFaults activeFaults(const QList<Fault>& faults, QStringView path);

} // namespace routersim
