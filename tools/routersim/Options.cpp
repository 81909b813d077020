/*
 * Turns option text into Settings and works out which faults apply to a request. ApplyOption finds
 * the name in OptionTable, whose row tells a switch from an option with a value, then checks the
 * text and stores it in the matching field. ApplyScenario cuts a text into lines and feeds them to
 * ApplyOption on a copy, which replaces the settings only when the whole text is valid. Fault
 * values go through ParseFault and collect in Settings::Faults, whose order matters because
 * FaultsFor lets later entries win. An empty optional means success from the two Apply functions
 * but failure from the parsers.
 */
#include "Options.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

// Ten minutes; the shared upper limit of restart-ms, delay and udp-delay.
constexpr int MaxMilliseconds = 600000;
constexpr int MaxOversizedBytes = 64 * 1024 * 1024;

// Both limits are inclusive: for 0 to 65535, "65535" is taken and "65536" is not. The base is
// fixed at 10, so "010" is ten and "0x10" fails.
std::optional<int> ParseNumber(QStringView text, int minimum, int maximum) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt gives 0 for text it cannot read, which may lie within the limits, so ok has to be
    // tested too. It also accepts a leading plus sign, hence the separate test.
    if (!ok || value < minimum || value > maximum || text.startsWith(u'+')) {
        return std::nullopt;
    }
    return value;
}

// Three outcomes: on, off and not a switch value. Callers must test the optional itself first, as
// an optional holding false still counts as set.
std::optional<bool> ParseSwitch(QStringView text) {
    static const QStringList On{u"on"_s, u"yes"_s, u"true"_s, u"1"_s};
    static const QStringList Off{u"off"_s, u"no"_s, u"false"_s, u"0"_s};
    // Empty text means on, so that a bare "no-udp" works as a switch.
    if (text.isEmpty() || On.contains(text.toString(), Qt::CaseInsensitive)) {
        return true;
    }
    if (Off.contains(text.toString(), Qt::CaseInsensitive)) {
        return false;
    }
    return std::nullopt;
}

// Four decimal numbers 0 to 255 with dots between them, nothing left out.
bool IsIPv4(QStringView text) {
    // split keeps empty parts: "1..2.3" gives four, one of them empty, and is refused in the loop,
    // while "1.2.3" already fails the count.
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4) {
        return false;
    }
    for (const QStringView part : parts) {
        bool ok = false;
        // At most three characters keep the number small, so "256" fails on its value and "0001"
        // on its length. The digit test refuses signs and blanks, which toInt alone would let
        // through.
        if (part.isEmpty() || part.size() > 3 || part.toInt(&ok) > 255 || !ok ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            return false;
        }
    }
    return true;
}

// "A" or "A, B, ...", each an IPv4 address; written back as "A, B".
std::optional<QString> ParseAddressList(QStringView text) {
    QStringList addresses;
    // Blanks around a comma are optional, but "A," fails because its last part is empty.
    for (const QStringView part : text.split(u',')) {
        const QStringView address = part.trimmed();
        if (!IsIPv4(address)) {
            return std::nullopt;
        }
        addresses.append(address.toString());
    }
    return addresses.join(u", "_s);
}

bool IsHexMask(QStringView text) {
    // Eight hex digits are 32 bits. The text is only checked, not converted, so leading zeros
    // survive.
    if (text.isEmpty() || text.size() > 8) {
        return false;
    }
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

QString Quoted(QStringView value) {
    return u"\"%1\""_s.arg(value);
}

} // namespace

// Compares the fields behind the StartupOnly rows of OptionTable, except the scenario path, which
// a scenario file cannot set. A new startup option has to be added here as well.
bool Settings::StartupDiffers(const Settings& other) const {
    return Listen != other.Listen || Port != other.Port || LogPath != other.LogPath || Udp != other.Udp ||
           UdpPort != other.UdpPort;
}

const QList<OptionInfo>& OptionTable() {
    // The two flags that end a row are StartupOnly and AllowedInScenario. A row with an empty
    // value name is handled as a switch by ApplyOption. A new row also needs its own branch there,
    // since the table holds no code for storing a value.
    static const QList<OptionInfo> Table{
        {u"listen"_s, u"ADDR"_s, u"Address to listen on, for HTTP and UDP (default 0.0.0.0)."_s, true, true},
        {u"port"_s, u"N"_s, u"HTTP port (default 80; 0 picks a free port)."_s, true, true},
        {u"password"_s, u"PW"_s, u"Password of the user \"admin\" (default: empty)."_s, false, true},
        {u"log"_s, u"FILE"_s,
         u"Append one JSON line per HTTP request and per UDP datagram to FILE (\"-\": standard output)."_s,
         true, true},
        {u"udp-port"_s, u"N"_s, u"UDP port of the discovery answer (default 9; 0 picks a free port)."_s, true,
         true},
        {u"no-udp"_s, QString(), u"Do not listen on UDP at all."_s, true, true},
        {u"wan-mode"_s, u"MODE"_s,
         u"Internet connection the router detects: %1 (default %2)."_s.arg(WanModeNameList(),
                                                                           WanModeName(Settings().Mode)),
         false, true},
        {u"channels"_s, u"HEX"_s, u"Wireless channel mask in hex (default 1FFF)."_s, false, true},
        {u"wan-address"_s, u"ADDR"_s,
         u"The router's own internet address shown once the connection is set, or \"none\" for a network "
         u"page without it (default 203.0.113.2)."_s,
         false, true},
        {u"wan-gateway"_s, u"ADDR"_s,
         u"Internet gateway shown once the connection is set (default 203.0.113.1)."_s, false, true},
        {u"wan-dns"_s, u"ADDR"_s,
         u"Name server(s) shown once the connection is set, \"A\" or \"A, B\" (default 203.0.113.53)."_s,
         false, true},
        {u"restart-ms"_s, u"N"_s, u"How long a restart takes, in milliseconds (default 3000)."_s, false,
         true},
        {u"restart-icmp-sysctl"_s, QString(),
         u"While restarting, also ignore pings (writes /proc/sys/net/ipv4/icmp_echo_ignore_all); only for a "
         u"simulator in its own network namespace."_s,
         false, true},
        {u"unset-clock"_s, QString(),
         u"The router's clock was never set: every answer carries \"Date: Sat, 01 Jan 2000 00:00:00 GMT\" "
         u"and every page ends with a firmware line \"(c) 2000-2009\"."_s,
         false, true},
        {u"fault"_s, u"KIND[=VALUE][@PATH]"_s,
         u"Misbehave (repeatable): delay=MS, hang, garbage-status, oversized[=BYTES], unauthorized, "
         u"udp-silent, udp-delay=MS; \"none\" drops the faults given before. @PATH: only requests for that path."_s,
         false, true},
        {u"scenario"_s, u"FILE"_s,
         u"Options one per line (\"wan-mode pppoe\", \"fault delay=1500 @/brevant.htm\", \"#\" comments) on "
         u"top of the command line; re-read whenever the file changes."_s,
         true, false},
    };
    return Table;
}

// Names are matched exactly, in lower case and without the leading "--". The pointer stays valid
// because the table is static and constant; an unknown name gives nullptr.
const OptionInfo* FindOption(QStringView name) {
    for (const OptionInfo& option : OptionTable()) {
        if (option.Name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Cuts the text at the first "@", then the part before it at the first "=". "delay=1500
// @/brevant.htm" gives the kind "delay", the value "1500" and the path "/brevant.htm". `error`
// must point to a string; it is written only on failure.
std::optional<Fault> ParseFault(QStringView text, QString* error) {
    auto fail = [&](const QString& message) -> std::optional<Fault> {
        *error = message;
        return std::nullopt;
    };
    Fault fault;
    const qsizetype at = text.indexOf(u'@');
    QStringView spec = (at < 0 ? text : text.first(at)).trimmed();
    if (at >= 0) {
        fault.Path = text.sliced(at + 1).trimmed().toString();
        // Also refuses an "@" with nothing after it; the empty path would otherwise make the fault
        // apply to every request.
        if (!fault.Path.startsWith(u'/')) {
            return fail(u"the path after \"@\" must begin with \"/\" (got %1)"_s.arg(Quoted(fault.Path)));
        }
    }
    const qsizetype equals = spec.indexOf(u'=');
    const QStringView kind = equals < 0 ? spec : spec.first(equals);
    // No "=" and an empty value are kept apart: "hang" has no value, while "hang=" has an empty
    // one and is refused by noValue.
    const std::optional<QStringView> value =
        equals < 0 ? std::nullopt : std::optional<QStringView>(spec.sliced(equals + 1).trimmed());
    auto noValue = [&](FaultKind k) -> std::optional<Fault> {
        if (value) {
            return fail(u"fault %1 takes no value"_s.arg(kind));
        }
        fault.Kind = k;
        return fault;
    };

    if (kind == u"delay") {
        const std::optional<int> ms = value ? ParseNumber(*value, 0, MaxMilliseconds) : std::nullopt;
        if (!ms) {
            return fail(u"fault delay needs milliseconds, 0 to %1 (delay=MS)"_s.arg(MaxMilliseconds));
        }
        fault.Kind = FaultKind::Delay;
        fault.Value = *ms;
        return fault;
    }
    if (kind == u"oversized") {
        // Only a missing "=" selects the default of 20000 bytes; "oversized=" fails as a number. 0
        // is valid and asks for an empty body.
        const std::optional<int> bytes =
            value ? ParseNumber(*value, 0, MaxOversizedBytes) : std::optional<int>(DefaultOversizedBytes);
        if (!bytes) {
            return fail(u"fault oversized takes a body size in bytes, 0 to %1"_s.arg(MaxOversizedBytes));
        }
        fault.Kind = FaultKind::Oversized;
        fault.Value = *bytes;
        return fault;
    }
    if (kind == u"hang") {
        return noValue(FaultKind::Hang);
    }
    if (kind == u"garbage-status") {
        return noValue(FaultKind::GarbageStatus);
    }
    if (kind == u"unauthorized") {
        return noValue(FaultKind::Unauthorized);
    }
    if (kind == u"udp-delay") {
        const std::optional<int> ms = value ? ParseNumber(*value, 0, MaxMilliseconds) : std::nullopt;
        if (!ms) {
            return fail(u"fault udp-delay needs milliseconds, 0 to %1 (udp-delay=MS)"_s.arg(MaxMilliseconds));
        }
        // A datagram has no path, and FaultsFor skips faults with a path when it is given an empty
        // one, so such a fault could never take effect.
        if (!fault.Path.isEmpty()) {
            return fail(u"fault udp-delay cannot be limited to a path"_s);
        }
        fault.Kind = FaultKind::UdpDelay;
        fault.Value = *ms;
        return fault;
    }
    if (kind == u"udp-silent") {
        if (!fault.Path.isEmpty()) {
            return fail(u"fault udp-silent cannot be limited to a path"_s);
        }
        return noValue(FaultKind::UdpSilent);
    }
    // A plain "none" is handled by ApplyOption before it gets here; "none@/x" does end up here as
    // an unknown kind.
    return fail(
        u"unknown fault %1; expected delay=MS, hang, garbage-status, oversized[=BYTES], unauthorized, "
        u"udp-silent, udp-delay=MS or none"_s.arg(Quoted(kind)));
}

// Each branch checks its value before it writes to `settings`, which is what keeps them unchanged
// on an error.
std::optional<QString> ApplyOption(Settings& settings, QStringView name, QStringView value) {
    const OptionInfo* option = FindOption(name);
    if (!option) {
        return u"unknown option %1"_s.arg(Quoted(name));
    }
    // All three texts are filled in by one arg call, so a "%1" typed by the user is not taken for
    // a placeholder.
    auto bad = [&](const QString& expected) {
        return u"--%1: %2 (got %3)"_s.arg(name, expected, Quoted(value));
    };

    if (option->ValueName.isEmpty()) {
        const std::optional<bool> on = ParseSwitch(value);
        if (!on) {
            return bad(u"a switch takes no value, or on/off"_s);
        }
        if (name == u"no-udp") {
            // The option is the opposite of the field: "no-udp" stores false, and "no-udp off"
            // turns UDP on again.
            settings.Udp = !*on;
        } else if (name == u"unset-clock") {
            settings.UnsetClock = *on;
        } else {
            // Takes whatever switch was not named above, so a further switch needs its own branch
            // before this one.
            settings.RestartIcmpSysctl = *on;
        }
        return std::nullopt;
    }

    if (name == u"listen") {
        QHostAddress address;
        // A colon marks the text as IPv6 and leaves the check to QHostAddress. Other text must
        // first be four full decimal numbers, whatever shorter forms QHostAddress might take.
        const bool valid = value.contains(u':') ? address.setAddress(value.toString())
                                                : IsIPv4(value) && address.setAddress(value.toString());
        if (!valid) {
            return bad(u"expected an IP address"_s);
        }
        settings.Listen = address;
    } else if (name == u"port" || name == u"udp-port") {
        // 65535 is the largest quint16, so the cast below loses nothing.
        const std::optional<int> port = ParseNumber(value, 0, 65535);
        if (!port) {
            return bad(u"expected a port number, 0 to 65535"_s);
        }
        (name == u"port" ? settings.Port : settings.UdpPort) = static_cast<quint16>(*port);
    } else if (name == u"password") {
        settings.Password = value.toString();
    } else if (name == u"log") {
        if (value.isEmpty()) {
            return bad(u"expected a file name or \"-\""_s);
        }
        settings.LogPath = value.toString();
    } else if (name == u"scenario") {
        if (value.isEmpty()) {
            return bad(u"expected a file name"_s);
        }
        settings.ScenarioPath = value.toString();
    } else if (name == u"wan-mode") {
        const std::optional<WanMode> mode = WanModeNamed(value);
        if (!mode) {
            return bad(u"expected "_s + WanModeNameList());
        }
        settings.Mode = *mode;
    } else if (name == u"channels") {
        if (!IsHexMask(value)) {
            return bad(u"expected a channel mask of 1 to 8 hex digits"_s);
        }
        // "1fff" is stored as "1FFF", the same form as the default.
        settings.Channels = value.toString().toUpper();
    } else if (name == u"wan-address") {
        if (value == u"none") {
            // The empty string stands for "none"; NetworkPage then leaves out the address line.
            settings.WanAddress.clear();
        } else if (IsIPv4(value)) {
            settings.WanAddress = value.toString();
        } else {
            return bad(u"expected an IPv4 address or \"none\""_s);
        }
    } else if (name == u"wan-gateway") {
        if (!IsIPv4(value)) {
            return bad(u"expected an IPv4 address"_s);
        }
        settings.WanGateway = value.toString();
    } else if (name == u"wan-dns") {
        const std::optional<QString> list = ParseAddressList(value);
        if (!list) {
            return bad(u"expected an IPv4 address or a list \"A, B\""_s);
        }
        settings.WanDns = *list;
    } else if (name == u"restart-ms") {
        const std::optional<int> ms = ParseNumber(value, 0, MaxMilliseconds);
        if (!ms) {
            return bad(u"expected milliseconds, 0 to %1"_s.arg(MaxMilliseconds));
        }
        settings.RestartMs = *ms;
    } else if (name == u"fault") {
        // Drops the faults from the command line too when it stands in a scenario file. Faults
        // given afterwards count again: hang, none, delay=5 leaves just the delay.
        if (value.trimmed() == u"none") {
            settings.Faults.clear();
            return std::nullopt;
        }
        QString error;
        const std::optional<Fault> fault = ParseFault(value, &error);
        if (!fault) {
            return u"--fault: %1"_s.arg(error);
        }
        settings.Faults.append(*fault);
    }
    return std::nullopt;
}

std::optional<QString> ApplyScenario(Settings& settings, QStringView text) {
    // Working on a copy makes the text all or nothing. Faults are appended to those already there,
    // so applying a text to its own result would add its faults a second time.
    Settings updated = settings;
    int lineNumber = 0;
    for (QStringView line : text.split(u'\n')) {
        ++lineNumber;
        // Trimming also removes the carriage return of a line that ends in "\r\n".
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u"--")) {
            line = line.sliced(2);
        }
        qsizetype nameEnd = 0;
        // The name ends at the first blank or "=", whichever comes first. "fault delay=1500" is
        // therefore cut at the blank and keeps "delay=1500" whole, while "wan-mode=pppoe" is cut
        // at the "=".
        while (nameEnd < line.size() && !line[nameEnd].isSpace() && line[nameEnd] != u'=') {
            ++nameEnd;
        }
        const QStringView name = line.first(nameEnd);
        const QStringView rest = line.sliced(nameEnd);
        const QStringView value = (rest.startsWith(u'=') ? rest.sliced(1) : rest).trimmed();
        const OptionInfo* option = FindOption(name);
        // An unknown name passes this test and gets its message from ApplyOption.
        if (option && !option->AllowedInScenario) {
            return u"line %1: --%2 cannot be used in a scenario file"_s.arg(lineNumber).arg(name);
        }
        if (const std::optional<QString> error = ApplyOption(updated, name, value)) {
            return u"line %1: %2"_s.arg(lineNumber).arg(*error);
        }
    }
    settings = updated;
    return std::nullopt;
}

// With delay=100 followed by delay=1500@/brevant.htm, that page waits 1500 ms and others 100 ms.
// In the reverse order the general fault would win everywhere. Flags such as Hang are only ever
// set, so no later entry turns them off.
ActiveFaults FaultsFor(const QList<Fault>& faults, QStringView path) {
    ActiveFaults active;
    for (const Fault& fault : faults) {
        if (!fault.Path.isEmpty() && fault.Path != path) {
            continue;
        }
        switch (fault.Kind) {
        case FaultKind::Delay:
            active.DelayMs = fault.Value;
            break;
        case FaultKind::Hang:
            active.Hang = true;
            break;
        case FaultKind::GarbageStatus:
            active.GarbageStatus = true;
            break;
        case FaultKind::Oversized:
            active.OversizedBytes = fault.Value;
            break;
        case FaultKind::Unauthorized:
            active.Unauthorized = true;
            break;
        case FaultKind::UdpSilent:
            active.UdpSilent = true;
            break;
        case FaultKind::UdpDelay:
            active.UdpDelayMs = fault.Value;
            break;
        }
    }
    return active;
}

} // namespace routersim
