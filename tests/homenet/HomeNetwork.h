#pragma once

#include "Command.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace homenet {

enum class Namespace { Pc, Router, Isp };

// The simulated home network a test program runs in: scripts/homenet.sh run starts the program inside
// pc and names everything in HOMENET_* variables. Every change made through this class is recorded
// and undone by Restore(), newest first; the destructor restores too, so a failed test leaves the
// network as it found it. Commands are argument vectors, never shell text.
class HomeNetwork {
public:
    HomeNetwork();
    ~HomeNetwork();
    HomeNetwork(const HomeNetwork&) = delete;
    HomeNetwork& operator=(const HomeNetwork&) = delete;

    // True when the program runs in a home network (all variables set, the namespaces there).
    bool Available() const { return problem_.isEmpty(); }
    // Why it is not available.
    const QString& Problem() const { return problem_; }

    // Names from the environment.
    QString Suffix() const;
    QString NamespaceName(Namespace ns) const;
    QString PcInterface() const;
    QString RouterLanInterface() const;
    QString RouterWanInterface() const;
    QString IspInterface() const;
    QString Script() const;
    QString StateDir() const;
    // Empty when the network was set up without the router simulator.
    QString RouterSimLog() const;
    QString RouterSimScenario() const;
    QString DhcpLog() const;
    // Addresses: pc 192.168.0.100, the router 192.168.0.1 (LAN) and 203.0.113.2 (WAN), the internet
    // side's gateway 203.0.113.1, its DNS server 203.0.113.53 and its probe address 203.0.113.99.
    QString PcAddress() const;
    QString RouterAddress() const;
    QString RouterWanAddress() const;
    QString IspAddress() const;
    QString DnsAddress() const;
    QString ProbeAddress() const;

    // Runs a command in a namespace (ip netns exec), or the home network script with arguments.
    CommandResult RunIn(Namespace ns, const QStringList& command, int timeoutMs = 30000) const;
    CommandResult RunScript(const QStringList& arguments, int timeoutMs = 60000) const;

    // --- Changes; each is undone by Restore(). False (nothing recorded) when the change failed.
    // Sets an interface administratively up or down.
    bool SetLinkUp(Namespace ns, const QString& interfaceName, bool up);
    // Writes a sysctl, e.g. ("net.ipv4.icmp_echo_ignore_all", "1") in the router.
    bool SetSysctl(Namespace ns, const QString& name, const QString& value);
    // Starts or stops dnsmasq in the router (through the script); nothing to do is success.
    bool StartDhcpServer();
    bool StopDhcpServer();
    // Stops the router simulator; Restore() starts it again with the same options.
    bool StopRouterSimulator();
    // Starts another host on the LAN between pc and rtr (its own namespace, one interface with `cidr`,
    // e.g. "192.168.0.50/24"), running the router simulator with `routerSimArgs`: it answers "QD" and
    // logs every request it receives (LanHostLogEntries). Removed again by Restore().
    bool StartLanHost(const QString& cidr, const QStringList& routerSimArgs = {});
    // Replaces the lines of the simulator's scenario file (options it re-reads while it runs, e.g.
    // "password secret", "fault udp-silent").
    bool SetRouterScenario(const QStringList& lines);
    // Adds an address to an interface, e.g. ("192.168.0.100/24") or with
    // {"valid_lft", "300", "preferred_lft", "300"} for a dynamic one; `replace` (ip addr replace)
    // changes an address that is there already.
    bool AddAddress(Namespace ns, const QString& interfaceName, const QString& cidr,
                    const QStringList& options = {});
    bool ReplaceAddress(Namespace ns, const QString& interfaceName, const QString& cidr,
                        const QStringList& options = {});
    // Removes every IPv4 address of an interface (its subnet's routes and the default route through
    // it go with them).
    bool FlushAddresses(Namespace ns, const QString& interfaceName);
    // Removes the default route(s) of a namespace.
    bool RemoveDefaultRoute(Namespace ns);
    // Makes `gateway` on `interfaceName` the default route of a namespace, in place of the old one.
    bool SetDefaultRoute(Namespace ns, const QString& interfaceName, const QString& gateway);
    // Adds another interface, up, with a link and the given addresses (CIDR): one end of a veth pair
    // whose other end, `interfaceName` + "p" (no address), stays in the same namespace. (The test
    // machines' kernel has no dummy interfaces.) The pair is removed again. At most 14 characters.
    bool AddExtraInterface(Namespace ns, const QString& interfaceName, const QStringList& cidrs = {});
    // Records a namespace's addresses and routes, so that Restore() puts them back after a change
    // that another program makes (a DHCP client, a stand-in service).
    bool KeepAddressesAndRoutes(Namespace ns);
    // Removes an interface at once, e.g. one added above to see it vanish (nothing restores it).
    bool DeleteInterface(Namespace ns, const QString& interfaceName);

    // Undoes every change, newest first. True when every step succeeded.
    bool Restore();

    // --- Reading.
    std::optional<QString> Sysctl(Namespace ns, const QString& name) const;
    // Administrative state of an interface; empty when it does not exist.
    std::optional<bool> LinkUp(Namespace ns, const QString& interfaceName) const;
    bool DhcpServerRunning() const;
    // The simulator's log lines so far (HTTP requests and datagrams), parsed.
    std::vector<QJsonObject> RouterSimLogEntries() const;
    // The same of the LAN host's simulator (StartLanHost).
    std::vector<QJsonObject> LanHostLogEntries() const;

private:
    QString Variable(const char* name) const;
    // The parsed lines of a simulator's log.
    static std::vector<QJsonObject> LogEntries(const QString& path);
    bool Ip(Namespace ns, const QStringList& arguments);
    bool FlushNeighbours();

    QString problem_;
    std::vector<std::function<bool()>> undo_;
};

} // namespace homenet
