// The home network as the script builds it, and the helper's changes and their undoing, seen from
// inside pc.
#include "HomeNetworkTest.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace homenet {
namespace {

// The errno of a TCP connection attempt to port 9 of `address`, 0 when it connected. A refusal
// (ECONNREFUSED) means the host got the packet and its answer came back.
int ConnectError(const QString& address) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return errno;
    }
    // On Linux the send timeout also bounds a blocking connect(). A host that swallows the packets
    // therefore yields another errno after two seconds, instead of holding the test for the
    // kernel's much longer retry time.
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(9);
    inet_pton(AF_INET, address.toLatin1().constData(), &target.sin_addr);
    const int result = connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // errno is read before close(), which may overwrite it.
    const int error = result == 0 ? 0 : errno;
    close(fd);
    return error;
}

// Runs `ip -n <namespace> -j -4 ...` and gives its output as text; on failure the description of
// the result takes its place. The callers parse the text, and whatever is not a JSON array becomes
// an empty list there.
QString Json(const HomeNetwork& net, Namespace ns, const QStringList& arguments) {
    const CommandResult result =
        RunCommand(QStringList{QStringLiteral("ip"), QStringLiteral("-n"), net.NamespaceName(ns),
                               QStringLiteral("-j"), QStringLiteral("-4")} +
                   arguments);
    return result.Succeeded() ? QString::fromUtf8(result.Output) : result.Describe();
}

// "dev <if> via <gateway>" for each default route of pc.
QString DefaultRoutes(const HomeNetwork& net) {
    QStringList routes;
    const QJsonArray all = QJsonDocument::fromJson(Json(net, Namespace::Pc,
                                                        {QStringLiteral("route"), QStringLiteral("show"),
                                                         QStringLiteral("default")})
                                                       .toUtf8())
                               .array();
    // Routes keep the order in which ip prints them, and a second default route would add a second
    // entry after "; ", so an exact comparison also proves that there is just one.
    for (const QJsonValue& value : all) {
        const QJsonObject route = value.toObject();
        routes << QStringLiteral("dev %1 via %2")
                      .arg(route.value(QStringLiteral("dev")).toString(),
                           route.value(QStringLiteral("gateway")).toString());
    }
    return routes.join(u"; ");
}

// "<address>/<prefix> forever|finite" for each IPv4 address of pc's interface.
QString PcAddresses(const HomeNetwork& net) {
    QStringList addresses;
    const QJsonArray links = QJsonDocument::fromJson(Json(net, Namespace::Pc,
                                                          {QStringLiteral("addr"), QStringLiteral("show"),
                                                           QStringLiteral("dev"), net.PcInterface()})
                                                         .toUtf8())
                                 .array();
    for (const QJsonValue& link : links) {
        for (const QJsonValue& value : link.toObject().value(QStringLiteral("addr_info")).toArray()) {
            const QJsonObject info = value.toObject();
            // ip reports an address without expiry as 4294967295, that is 0xFFFFFFFF. The number
            // is beyond the range of int, so it is read as a double, which holds it exactly.
            const bool forever = info.value(QStringLiteral("valid_life_time")).toDouble() == 4294967295.0;
            addresses << QStringLiteral("%1/%2 brd %3 %4")
                             .arg(info.value(QStringLiteral("local")).toString())
                             .arg(info.value(QStringLiteral("prefixlen")).toInt())
                             .arg(info.value(QStringLiteral("broadcast")).toString())
                             .arg(forever ? QStringLiteral("forever") : QStringLiteral("finite"));
        }
    }
    return addresses.join(u"; ");
}

// An empty optional is kept apart from false: an interface that does not exist reads "absent", one
// that exists but is switched off reads "down".
QString LinkText(const HomeNetwork& net, Namespace ns, const QString& name) {
    const std::optional<bool> up = net.LinkUp(ns, name);
    return !up ? QStringLiteral("absent") : *up ? QStringLiteral("up") : QStringLiteral("down");
}

// Only a refusal counts as reached. A timeout, a missing route and even an accepted connection all
// read "not reached", so the hosts must have nothing listening on TCP port 9.
QString Reach(const QString& address) {
    return ConnectError(address) == ECONNREFUSED ? QStringLiteral("reached") : QStringLiteral("not reached");
}

using HomeNetworkLayoutTest = HomeNetworkTest;

TEST_F(HomeNetworkLayoutTest, ThisProgramRunsInsidePc) {
    // A network namespace is identified by its inode number. The file under /run/netns stands for
    // the namespace itself, while /proc/self/ns/net is a link whose target reads like
    // "net:[4026532281]"; the test holds when stat prints the number between those brackets.
    const QFileInfo pc(QStringLiteral("/run/netns/") + net_.NamespaceName(Namespace::Pc));
    const QString own = QFileInfo(QStringLiteral("/proc/self/ns/net")).symLinkTarget();
    const CommandResult inode = RunCommand({QStringLiteral("stat"), QStringLiteral("-L"),
                                            QStringLiteral("-c"), QStringLiteral("%i"), pc.filePath()});
    ASSERT_TRUE(inode.Succeeded()) << inode.Describe().toStdString();
    // symLinkTarget() gives an absolute path, so the "net:[...]" part is cut out as the section
    // after the last slash. stat ends its output with a newline, hence trimmed().
    EXPECT_EQ(own.section(u'/', -1),
              QStringLiteral("net:[%1]").arg(QString::fromUtf8(inode.Output).trimmed()))
        << own.toStdString();
    EXPECT_EQ(PcAddresses(net_), QStringLiteral("192.168.0.100/24 brd 192.168.0.255 forever"));
    EXPECT_EQ(DefaultRoutes(net_), QStringLiteral("dev %1 via 192.168.0.1").arg(net_.PcInterface()));
}

TEST_F(HomeNetworkLayoutTest, NamesCarryTheSuffixAndFitInterfaceNames) {
    const QString suffix = net_.Suffix();
    // Every string ends with an empty suffix, so without this check the interface names below
    // would pass whatever they were.
    ASSERT_FALSE(suffix.isEmpty());
    for (const QString& name : {net_.NamespaceName(Namespace::Pc), net_.NamespaceName(Namespace::Router),
                                net_.NamespaceName(Namespace::Isp)}) {
        EXPECT_TRUE(name.endsWith(u'-' + suffix)) << name.toStdString();
    }
    for (const QString& name :
         {net_.PcInterface(), net_.RouterLanInterface(), net_.RouterWanInterface(), net_.IspInterface()}) {
        EXPECT_TRUE(name.endsWith(suffix)) << name.toStdString();
        // Linux allows 15 characters for an interface name, as its 16-byte buffer also holds the
        // terminating zero.
        EXPECT_LE(name.size(), 15) << name.toStdString();
    }
}

// Each host answers from where it stands: the router on its own, the internet side only through the
// router's forwarding and isp's route back.
TEST_F(HomeNetworkLayoutTest, EveryHostIsReachedFromPc) {
    for (const QString& address : {net_.RouterAddress(), net_.RouterWanAddress(), net_.IspAddress(),
                                   net_.DnsAddress(), net_.ProbeAddress()}) {
        EXPECT_EQ(Reach(address), QStringLiteral("reached")) << address.toStdString();
    }
}

TEST_F(HomeNetworkLayoutTest, SysctlsAreOwnedByEachNamespace) {
    EXPECT_EQ(net_.Sysctl(Namespace::Router, QStringLiteral("net.ipv4.ip_forward")), QStringLiteral("1"));
    // The value is changed in the router alone and then read in all three namespaces: pc and isp
    // must still show 0, which proves that the setting is not shared. TearDown() puts it back.
    ASSERT_TRUE(net_.SetSysctl(Namespace::Router, QStringLiteral("net.ipv4.icmp_echo_ignore_all"),
                               QStringLiteral("1")));
    EXPECT_EQ(net_.Sysctl(Namespace::Router, QStringLiteral("net.ipv4.icmp_echo_ignore_all")),
              QStringLiteral("1"));
    EXPECT_EQ(net_.Sysctl(Namespace::Pc, QStringLiteral("net.ipv4.icmp_echo_ignore_all")),
              QStringLiteral("0"));
    EXPECT_EQ(net_.Sysctl(Namespace::Isp, QStringLiteral("net.ipv4.icmp_echo_ignore_all")),
              QStringLiteral("0"));
}

// One change made through the helper: what it looks like before, after the change and after
// Restore(), which must give back exactly the "before".
struct ChangeCase {
    const char* Name;
    // The cases are built when the tests are registered, before a fixture exists, so each step is
    // a function that gets the running test's network. Interface names, which carry the suffix of
    // the network, can only be asked for then.
    std::function<QString(HomeNetwork&)> Observe;
    std::function<bool(HomeNetwork&)> Change;
    std::function<QString(HomeNetwork&)> ExpectedAfterChange;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.Name;
}

class HomeNetworkChangeTest : public HomeNetworkTest, public ::testing::WithParamInterface<ChangeCase> {};

// The "before" is observed rather than written down, so a case only has to state what its change
// leads to. Restore() is called here and again by TearDown(), so it must also succeed when nothing
// is left to undo.
TEST_P(HomeNetworkChangeTest, ChangesAndRestores) {
    const ChangeCase& c = GetParam();
    const QString before = c.Observe(net_);
    ASSERT_TRUE(c.Change(net_));
    EXPECT_EQ(c.Observe(net_), c.ExpectedAfterChange(net_));
    ASSERT_TRUE(net_.Restore());
    EXPECT_EQ(c.Observe(net_), before);
}

// The name has nine characters, within the limit of 15 for interface names.
const QString Extra = QStringLiteral("hnxextra0");

INSTANTIATE_TEST_SUITE_P(
    Helper, HomeNetworkChangeTest,
    ::testing::Values(
        ChangeCase{
            "RouterLanLinkDown",
            [](HomeNetwork& n) {
                // The link's state and the traffic are read together, so that the change must show
                // both in what ip reports and in what pc can reach.
                return LinkText(n, Namespace::Router, n.RouterLanInterface()) + u' ' +
                       Reach(n.RouterAddress());
            },
            [](HomeNetwork& n) { return n.SetLinkUp(Namespace::Router, n.RouterLanInterface(), false); },
            [](HomeNetwork&) {
                return QStringLiteral("down not reached");
            }},
        ChangeCase{"RouterForwardingOff",
                   [](HomeNetwork& n) { return Reach(n.ProbeAddress()) + u' ' + Reach(n.RouterAddress()); },
                   [](HomeNetwork& n) {
                       return n.SetSysctl(Namespace::Router, QStringLiteral("net.ipv4.ip_forward"),
                                          QStringLiteral("0"));
                   },
                   [](HomeNetwork&) {
                       // The router itself still answers; what lies behind it does not.
                       return QStringLiteral("not reached reached");
                   }},
        ChangeCase{"DhcpServerStarted",
                   [](HomeNetwork& n) {
                       return n.DhcpServerRunning() ? QStringLiteral("running") : QStringLiteral("stopped");
                   },
                   [](HomeNetwork& n) { return n.StartDhcpServer(); },
                   [](HomeNetwork&) {
                       return QStringLiteral("running");
                   }},
        ChangeCase{"PcAddressesFlushed",
                   [](HomeNetwork& n) { return PcAddresses(n) + u'|' + DefaultRoutes(n); },
                   [](HomeNetwork& n) { return n.FlushAddresses(Namespace::Pc, n.PcInterface()); },
                   [](HomeNetwork&) {
                       // Both sides of the bar are empty: once the interface loses its last IPv4
                       // address, the kernel also drops the routes through it, the default route
                       // among them. Restore() therefore has to bring back both.
                       return QStringLiteral("|");
                   }},
        ChangeCase{
            "PcAddressMadeDynamic", [](HomeNetwork& n) { return PcAddresses(n) + u'|' + DefaultRoutes(n); },
            [](HomeNetwork& n) {
                return n.ReplaceAddress(Namespace::Pc, n.PcInterface(), QStringLiteral("192.168.0.100/24"),
                                        {QStringLiteral("broadcast"), QStringLiteral("+"),
                                         QStringLiteral("valid_lft"), QStringLiteral("300"),
                                         QStringLiteral("preferred_lft"), QStringLiteral("300")});
            },
            [](HomeNetwork& n) {
                // A lifetime of 300 seconds, or the little less that is left when it is read,
                // differs from 4294967295 and so reads "finite".
                return QStringLiteral("192.168.0.100/24 brd 192.168.0.255 finite|dev %1 via 192.168.0.1")
                    .arg(n.PcInterface());
            }},
        ChangeCase{"PcDefaultRouteRemoved",
                   [](HomeNetwork& n) { return DefaultRoutes(n) + u'|' + Reach(n.ProbeAddress()); },
                   [](HomeNetwork& n) { return n.RemoveDefaultRoute(Namespace::Pc); },
                   [](HomeNetwork&) {
                       // Nothing stands before the bar because no default route is left. The probe
                       // address lies outside pc's own subnet, so without that route there is no
                       // way to it.
                       return QStringLiteral("|not reached");
                   }},
        ChangeCase{"PcDefaultRouteThroughAnotherInterface",
                   [](HomeNetwork& n) { return DefaultRoutes(n) + u'|' + LinkText(n, Namespace::Pc, Extra); },
                   [](HomeNetwork& n) {
                       return n.AddExtraInterface(Namespace::Pc, Extra, {QStringLiteral("172.16.9.2/24")}) &&
                              n.SetDefaultRoute(Namespace::Pc, Extra, QStringLiteral("172.16.9.1"));
                   },
                   [](HomeNetwork&) {
                       return QStringLiteral("dev %1 via 172.16.9.1|up").arg(Extra);
                   }}),
    [](const ::testing::TestParamInfo<ChangeCase>& row) { return std::string(row.param.Name); });

} // namespace
} // namespace homenet
