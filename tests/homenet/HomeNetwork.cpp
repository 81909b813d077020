/*
 * Drives three network namespaces by running ip, sysctl and the home network script, and keeps a
 * stack of closures that take the changes back. A change typically reads the old state first,
 * applies the new one and pushes its closure onto undo_; Restore pops from the back until the
 * stack is empty. Names and paths come from the environment on each call, and the constructor
 * checks the required ones once, leaving a reason in problem_ if the network is not usable.
 * Address and route changes share one way back, a snapshot of the whole namespace taken before the
 * command runs.
 */
#include "HomeNetwork.h"

#include "IpConfigSnapshot.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <utility>

namespace homenet {
namespace {

// The simulator, DHCP log, LAN host and address variables are not listed, so their accessors can
// return an empty string even when Available() is true.
const char* const RequiredVariables[] = {
    "HOMENET_SUFFIX",     "HOMENET_PC",         "HOMENET_RTR",    "HOMENET_ISP",    "HOMENET_PC_IF",
    "HOMENET_RTR_LAN_IF", "HOMENET_RTR_WAN_IF", "HOMENET_ISP_IF", "HOMENET_SCRIPT", "HOMENET_STATE_DIR"};

// An unreadable file gives nullopt, while an empty one gives an empty array; SetRouterScenario
// relies on the difference to restore an empty file.
std::optional<QByteArray> ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

bool WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

// Gathers all missing names for one message, and stops before the namespace check, which needs
// those variables for its paths.
HomeNetwork::HomeNetwork() {
    QStringList missing;
    for (const char* name : RequiredVariables) {
        if (Variable(name).isEmpty()) {
            missing << QString::fromLatin1(name);
        }
    }
    if (!missing.isEmpty()) {
        problem_ =
            QStringLiteral("not started by scripts/homenet.sh run (missing %1)").arg(missing.join(u", "));
        return;
    }
    // ip netns keeps an entry under /run/netns for each named namespace, so its presence can be
    // tested without running a command.
    for (const Namespace ns : {Namespace::Pc, Namespace::Router, Namespace::Isp}) {
        if (!QFileInfo::exists(QStringLiteral("/run/netns/") + NamespaceName(ns))) {
            problem_ = QStringLiteral("the namespace %1 does not exist").arg(NamespaceName(ns));
            return;
        }
    }
}

// After an explicit Restore() the stack is empty and this does nothing. It runs before the members
// are destroyed, so the closures can still use this object.
HomeNetwork::~HomeNetwork() {
    Restore();
}

QString HomeNetwork::Variable(const char* name) const {
    return qEnvironmentVariable(name);
}

QString HomeNetwork::Suffix() const {
    return Variable("HOMENET_SUFFIX");
}

QString HomeNetwork::NamespaceName(Namespace ns) const {
    switch (ns) {
    case Namespace::Pc:
        return Variable("HOMENET_PC");
    case Namespace::Router:
        return Variable("HOMENET_RTR");
    case Namespace::Isp:
        return Variable("HOMENET_ISP");
    }
    return {};
}

QString HomeNetwork::PcInterface() const {
    return Variable("HOMENET_PC_IF");
}
QString HomeNetwork::RouterLanInterface() const {
    return Variable("HOMENET_RTR_LAN_IF");
}
QString HomeNetwork::RouterWanInterface() const {
    return Variable("HOMENET_RTR_WAN_IF");
}
QString HomeNetwork::IspInterface() const {
    return Variable("HOMENET_ISP_IF");
}
QString HomeNetwork::Script() const {
    return Variable("HOMENET_SCRIPT");
}
QString HomeNetwork::StateDir() const {
    return Variable("HOMENET_STATE_DIR");
}
QString HomeNetwork::RouterSimLog() const {
    return Variable("HOMENET_ROUTERSIM_LOG");
}
QString HomeNetwork::RouterSimScenario() const {
    return Variable("HOMENET_ROUTERSIM_SCENARIO");
}
QString HomeNetwork::DhcpLog() const {
    return Variable("HOMENET_DHCP_LOG");
}
QString HomeNetwork::PcAddress() const {
    return Variable("HOMENET_PC_ADDR");
}
QString HomeNetwork::RouterAddress() const {
    return Variable("HOMENET_ROUTER_ADDR");
}
QString HomeNetwork::RouterWanAddress() const {
    return Variable("HOMENET_ROUTER_WAN_ADDR");
}
QString HomeNetwork::IspAddress() const {
    return Variable("HOMENET_ISP_ADDR");
}
QString HomeNetwork::DnsAddress() const {
    return Variable("HOMENET_DNS_ADDR");
}
QString HomeNetwork::ProbeAddress() const {
    return Variable("HOMENET_PROBE_ADDR");
}

// Puts the namespace prefix before the command: {"sysctl", "-n", name} becomes ip netns exec, the
// namespace, then those three words.
CommandResult HomeNetwork::RunIn(Namespace ns, const QStringList& command, int timeoutMs) const {
    return RunCommand(QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"),
                                  NamespaceName(ns)} +
                          command,
                      timeoutMs);
}

CommandResult HomeNetwork::RunScript(const QStringList& arguments, int timeoutMs) const {
    return RunCommand(QStringList{QStringLiteral("bash"), Script()} + arguments, timeoutMs);
}

// Records nothing by itself; a caller that changes something has to push the way back, and undo
// closures can use it without growing the stack.
bool HomeNetwork::Ip(Namespace ns, const QStringList& arguments) {
    return RunCommand(QStringList{QStringLiteral("ip"), QStringLiteral("-n"), NamespaceName(ns)} + arguments)
        .Succeeded();
}

bool HomeNetwork::SetLinkUp(Namespace ns, const QString& interfaceName, bool up) {
    const std::optional<bool> was = LinkUp(ns, interfaceName);
    if (!was) {
        return false;
    }
    // Captures the name by value, because the closure is kept in undo_ after the caller's string
    // may be gone.
    const auto set = [this, ns, interfaceName](bool state) {
        return Ip(ns, {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("dev"), interfaceName,
                       state ? QStringLiteral("up") : QStringLiteral("down")});
    };
    if (!set(up)) {
        return false;
    }
    // While a link was down, neighbours behind it were marked unreachable; forget them, so that the
    // next packet asks again instead of failing at once.
    undo_.emplace_back([this, set, state = *was] { return set(state) && FlushNeighbours(); });
    return true;
}

bool HomeNetwork::FlushNeighbours() {
    bool ok = true;
    for (const Namespace ns : {Namespace::Pc, Namespace::Router, Namespace::Isp}) {
        // The command stands before ok, so a failure in one namespace does not skip the flush in
        // the others.
        ok = Ip(ns, {QStringLiteral("neigh"), QStringLiteral("flush"), QStringLiteral("all")}) && ok;
    }
    return ok;
}

// Reads the JSON that ip -j prints, an array with one object per link. Output that does not parse
// gives an empty array and so nullopt, like a failed command.
std::optional<bool> HomeNetwork::LinkUp(Namespace ns, const QString& interfaceName) const {
    const CommandResult result =
        RunCommand({QStringLiteral("ip"), QStringLiteral("-n"), NamespaceName(ns), QStringLiteral("-j"),
                    QStringLiteral("link"), QStringLiteral("show"), QStringLiteral("dev"), interfaceName});
    if (!result.Succeeded()) {
        return std::nullopt;
    }
    const QJsonArray links = QJsonDocument::fromJson(result.Output).array();
    if (links.size() != 1) {
        return std::nullopt;
    }
    // Whole array elements are compared, so LOWER_UP does not count as UP. An interface with the
    // flags NO-CARRIER, BROADCAST and UP gives true: it is set up, though it has no carrier.
    return links.at(0).toObject().value(QStringLiteral("flags")).toArray().contains(QStringLiteral("UP"));
}

std::optional<QString> HomeNetwork::Sysctl(Namespace ns, const QString& name) const {
    const CommandResult result = RunIn(ns, {QStringLiteral("sysctl"), QStringLiteral("-n"), name});
    if (!result.Succeeded()) {
        return std::nullopt;
    }
    // sysctl ends the value with a newline; without it the text can be compared and written back
    // by SetSysctl.
    return QString::fromUtf8(result.Output).trimmed();
}

// A name that cannot be read is refused before anything is written, since there would be no old
// value to return to.
bool HomeNetwork::SetSysctl(Namespace ns, const QString& name, const QString& value) {
    const std::optional<QString> was = Sysctl(ns, name);
    if (!was) {
        return false;
    }
    const auto write = [this, ns, name](const QString& text) {
        return RunIn(ns, {QStringLiteral("sysctl"), QStringLiteral("-q"), QStringLiteral("-w"),
                          name + u'=' + text})
            .Succeeded();
    };
    if (!write(value)) {
        return false;
    }
    undo_.emplace_back([write, old = *was] { return write(old); });
    return true;
}

bool HomeNetwork::DhcpServerRunning() const {
    return RunScript({QStringLiteral("dhcp-status"), Suffix()}).Succeeded();
}

// A server that already runs records nothing, so Restore leaves it running. After StopDhcpServer
// and then StartDhcpServer the stack holds start, stop; Restore runs stop first, then start, and
// ends with the server running as at the beginning.
bool HomeNetwork::StartDhcpServer() {
    if (DhcpServerRunning()) {
        return true;
    }
    if (!RunScript({QStringLiteral("dhcp-start"), Suffix()}).Succeeded()) {
        return false;
    }
    undo_.emplace_back([this] { return RunScript({QStringLiteral("dhcp-stop"), Suffix()}).Succeeded(); });
    return true;
}

bool HomeNetwork::StopDhcpServer() {
    if (!DhcpServerRunning()) {
        return true;
    }
    if (!RunScript({QStringLiteral("dhcp-stop"), Suffix()}).Succeeded()) {
        return false;
    }
    undo_.emplace_back([this] { return RunScript({QStringLiteral("dhcp-start"), Suffix()}).Succeeded(); });
    return true;
}

bool HomeNetwork::StopRouterSimulator() {
    // An empty log path means that the network has no simulator, so there is nothing to stop and
    // nothing that Restore could start again.
    if (RouterSimLog().isEmpty()) {
        return false;
    }
    if (!RunScript({QStringLiteral("routersim-stop"), Suffix()}).Succeeded()) {
        return false;
    }
    undo_.emplace_back([this] {
        return RunScript({QStringLiteral("routersim-start"), Suffix()}).Succeeded();
    });
    return true;
}

bool HomeNetwork::StartLanHost(const QString& cidr, const QStringList& routerSimArgs) {
    if (RouterSimLog().isEmpty() ||
        !RunScript(QStringList{QStringLiteral("lanhost-start"), Suffix(), cidr} + routerSimArgs)
             .Succeeded()) {
        return false;
    }
    undo_.emplace_back([this] { return RunScript({QStringLiteral("lanhost-stop"), Suffix()}).Succeeded(); });
    return true;
}

// Joins the lines and ends the last one: "password secret" and "fault udp-silent" become two
// lines, each with its newline. The file must already exist, and its old bytes are kept to be
// written back unchanged.
bool HomeNetwork::SetRouterScenario(const QStringList& lines) {
    const QString path = RouterSimScenario();
    if (path.isEmpty()) {
        return false;
    }
    const std::optional<QByteArray> was = ReadFile(path);
    if (!was || !WriteFile(path, lines.join(u'\n').toUtf8() + '\n')) {
        return false;
    }
    undo_.emplace_back([path, old = *was] { return WriteFile(path, old); });
    return true;
}

std::vector<QJsonObject> HomeNetwork::RouterSimLogEntries() const {
    return LogEntries(RouterSimLog());
}

std::vector<QJsonObject> HomeNetwork::LanHostLogEntries() const {
    return LogEntries(Variable("HOMENET_LANHOST_LOG"));
}

std::vector<QJsonObject> HomeNetwork::LogEntries(const QString& path) {
    std::vector<QJsonObject> entries;
    const std::optional<QByteArray> content = path.isEmpty() ? std::nullopt : ReadFile(path);
    if (!content) {
        return entries;
    }
    for (const QByteArray& line : content->split('\n')) {
        // The piece after the last newline, and a line that is not a complete JSON object, parse
        // to an empty object and are dropped, so the log can be read while it is still being
        // written.
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (!entry.isEmpty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

bool HomeNetwork::KeepAddressesAndRoutes(Namespace ns) {
    std::optional<IpConfigSnapshot> snapshot = IpConfigSnapshot::Take(NamespaceName(ns));
    if (!snapshot) {
        return false;
    }
    // The closure owns the snapshot. Several may be stacked for one namespace; since the newest is
    // undone first, the oldest has the last word.
    undo_.emplace_back([before = std::move(*snapshot)] { return before.Restore(); });
    return true;
}

bool HomeNetwork::AddAddress(Namespace ns, const QString& interfaceName, const QString& cidr,
                             const QStringList& options) {
    // The && keeps ip from running without a snapshot. The snapshot stays recorded even if the
    // command then fails.
    return KeepAddressesAndRoutes(ns) && Ip(ns, QStringList{QStringLiteral("addr"), QStringLiteral("add"),
                                                            cidr, QStringLiteral("dev"), interfaceName} +
                                                    options);
}

bool HomeNetwork::ReplaceAddress(Namespace ns, const QString& interfaceName, const QString& cidr,
                                 const QStringList& options) {
    return KeepAddressesAndRoutes(ns) && Ip(ns, QStringList{QStringLiteral("addr"), QStringLiteral("replace"),
                                                            cidr, QStringLiteral("dev"), interfaceName} +
                                                    options);
}

bool HomeNetwork::FlushAddresses(Namespace ns, const QString& interfaceName) {
    // The -4 limits the flush to IPv4, so IPv6 addresses stay.
    return KeepAddressesAndRoutes(ns) &&
           Ip(ns, {QStringLiteral("-4"), QStringLiteral("addr"), QStringLiteral("flush"),
                   QStringLiteral("dev"), interfaceName});
}

bool HomeNetwork::RemoveDefaultRoute(Namespace ns) {
    if (!KeepAddressesAndRoutes(ns)) {
        return false;
    }
    // Several default routes (different metrics) may exist: remove until none is left.
    for (int i = 0; i < 16; ++i) {
        // Each pass lists first and deletes one route if there is any. With two default routes,
        // passes one and two delete and pass three finds the list empty and succeeds. The limit of
        // sixteen passes keeps the loop from running forever if routes keep coming back.
        const CommandResult list =
            RunCommand({QStringLiteral("ip"), QStringLiteral("-n"), NamespaceName(ns), QStringLiteral("-4"),
                        QStringLiteral("route"), QStringLiteral("show"), QStringLiteral("default")});
        if (!list.Succeeded()) {
            return false;
        }
        if (list.Output.trimmed().isEmpty()) {
            return true;
        }
        if (!Ip(ns, {QStringLiteral("-4"), QStringLiteral("route"), QStringLiteral("del"),
                     QStringLiteral("default")})) {
            return false;
        }
    }
    return false;
}

// The old routes go first, so none with a better metric can win over the new one. The snapshot
// taken by RemoveDefaultRoute also covers the added route, so no second undo step is needed.
bool HomeNetwork::SetDefaultRoute(Namespace ns, const QString& interfaceName, const QString& gateway) {
    return RemoveDefaultRoute(ns) &&
           Ip(ns, {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("default"),
                   QStringLiteral("via"), gateway, QStringLiteral("dev"), interfaceName});
}

bool HomeNetwork::AddExtraInterface(Namespace ns, const QString& interfaceName, const QStringList& cidrs) {
    // Linux allows 15 characters in an interface name, and the peer's is one longer: 14 plus "p"
    // just fits.
    const QString peer = interfaceName + u'p';
    if (interfaceName.isEmpty() || peer.size() > 15 ||
        !Ip(ns, {QStringLiteral("link"), QStringLiteral("add"), interfaceName, QStringLiteral("type"),
                 QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"), peer})) {
        return false;
    }
    // Removing one end removes the pair. A test may have removed it already: nothing to undo then.
    undo_.emplace_back([this, ns, interfaceName] {
        // This tests whether LinkUp has a value, not the value itself: an interface that exists
        // but is down still holds false and is deleted.
        return !LinkUp(ns, interfaceName) ||
               Ip(ns, {QStringLiteral("link"), QStringLiteral("del"), QStringLiteral("dev"), interfaceName});
    });
    // The removal is already recorded here, so an address that ip refuses can end the method early
    // and Restore still removes the pair.
    for (const QString& cidr : cidrs) {
        if (!Ip(ns, {QStringLiteral("addr"), QStringLiteral("add"), cidr, QStringLiteral("dev"),
                     interfaceName})) {
            return false;
        }
    }
    // A veth end has carrier only while its peer is up, so both ends are set up.
    return Ip(ns, {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("dev"), peer,
                   QStringLiteral("up")}) &&
           Ip(ns, {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("dev"), interfaceName,
                   QStringLiteral("up")});
}

bool HomeNetwork::DeleteInterface(Namespace ns, const QString& interfaceName) {
    return Ip(ns, {QStringLiteral("link"), QStringLiteral("del"), QStringLiteral("dev"), interfaceName});
}

bool HomeNetwork::Restore() {
    bool ok = true;
    while (!undo_.empty()) {
        // The step leaves the stack before it runs, so a failing one is not tried again and the
        // loop ends. The closures must not call the recording methods, which would push new steps
        // during the undo.
        const std::function<bool()> step = std::move(undo_.back());
        undo_.pop_back();
        // step() stands before ok, so the remaining steps still run after a failure and only the
        // result turns false.
        ok = step() && ok;
    }
    return ok;
}

} // namespace homenet
