// The router discovery and the DHCP probe inside pc of the simulated home network: real broadcasts,
// the router simulator and dnsmasq in rtr, another host's stray DHCP traffic, and what arrived there.
// The probe runs in the helper orvane-netprobe built beside the tests.
#include "Capture.h"
#include "HomeNetworkTest.h"
#include "QtPrinters.h"
#include "app/PumpDelay.h"
#include "netprobe/DhcpProbe.h"
#include "netprobe/RouterDiscovery.h"
#include "netprobe/helper/DhcpMessage.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QProcess>
#include <QUdpSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

using homenet::Namespace;

constexpr Ipv4Bytes RouterLan{192, 168, 0, 1};
// pc's subnet as the adapter read gives it, the router its gateway.
constexpr DiscoverySubnet PcSubnet{{192, 168, 0, 100}, 24, RouterLan};
// What an untouched output holds, to see that a failed discovery leaves it alone.
constexpr Ipv4Bytes Untouched{1, 2, 3, 4};

QString Hex(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
            .toHex());
}

// The ways pc's routes can stand that a limited broadcast must get past.
enum class Routes { AsSetUp, NoDefaultRoute, DefaultRouteElsewhere };

class ProbeTest : public homenet::HomeNetworkTest {
private:
    std::vector<QJsonObject> AllLoggedDatagrams() const {
        std::vector<QJsonObject> datagrams;
        for (const QJsonObject& entry : net_.RouterSimLogEntries()) {
            if (entry.value(QStringLiteral("udp")).toBool()) {
                datagrams.push_back(entry);
            }
        }
        return datagrams;
    }

    std::size_t datagramsBefore_ = 0;

protected:
    std::string PcInterface() const { return net_.PcInterface().toStdString(); }

    void SetUp() override {
        homenet::HomeNetworkTest::SetUp();
        datagramsBefore_ = AllLoggedDatagrams().size();
    }

    // The discovery datagrams the simulator logged during this test. The simulator writes a line once
    // it has dealt with a datagram: wait up to 3 s for `expected` of them.
    std::vector<QJsonObject> LoggedDatagrams(std::size_t expected = 0) const {
        QElapsedTimer clock;
        clock.start();
        std::vector<QJsonObject> datagrams = AllLoggedDatagrams();
        while (datagrams.size() < datagramsBefore_ + expected && clock.elapsed() < 3000) {
            PumpDelay(50);
            datagrams = AllLoggedDatagrams();
        }
        datagrams.erase(datagrams.begin(), datagrams.begin() + static_cast<std::ptrdiff_t>(datagramsBefore_));
        return datagrams;
    }

    void ArrangeRoutes(Routes routes) {
        switch (routes) {
        case Routes::AsSetUp:
            break;
        case Routes::NoDefaultRoute:
            ASSERT_TRUE(net_.RemoveDefaultRoute(Namespace::Pc));
            break;
        case Routes::DefaultRouteElsewhere:
            // A second adapter (as Wi-Fi would be) that carries the default route.
            ASSERT_TRUE(net_.AddExtraInterface(Namespace::Pc, QStringLiteral("wifi0"),
                                               {QStringLiteral("172.16.9.5/24")}));
            ASSERT_TRUE(
                net_.SetDefaultRoute(Namespace::Pc, QStringLiteral("wifi0"), QStringLiteral("172.16.9.1")));
            break;
        }
    }
};

using Discovery = ProbeTest;

TEST_F(Discovery, TheRoutersAddressIsTheSourceOfItsReply) {
    Ipv4Bytes router = Untouched;
    ASSERT_TRUE(DiscoverRouter(PcInterface(), PcSubnet, router));
    EXPECT_EQ(router, RouterLan);

    const auto datagrams = LoggedDatagrams(1);
    ASSERT_EQ(datagrams.size(), 1u) << "the query is sent once";
    EXPECT_EQ(datagrams.front().value(QStringLiteral("payload")).toString(), QStringLiteral("QD"));
    EXPECT_TRUE(
        datagrams.front().value(QStringLiteral("peer")).toString().startsWith(net_.PcAddress() + u':'));
    EXPECT_TRUE(datagrams.front().value(QStringLiteral("answered")).toBool());
}

struct SilenceCase {
    const char* Name;
    bool StopSimulator;

    friend void PrintTo(const SilenceCase& row, std::ostream* out) { *out << row.Name; }
};

class DiscoverySilence : public ProbeTest, public testing::WithParamInterface<SilenceCase> {};

TEST_P(DiscoverySilence, IsFalseAfterOneSecondAndLeavesTheAddressAlone) {
    if (GetParam().StopSimulator) {
        ASSERT_TRUE(net_.StopRouterSimulator());
    } else {
        ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault udp-silent")}));
    }
    Ipv4Bytes router = Untouched;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(DiscoverRouter(PcInterface(), PcSubnet, router));
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(router, Untouched);
    if (!GetParam().StopSimulator) {
        const auto datagrams = LoggedDatagrams(1);
        ASSERT_EQ(datagrams.size(), 1u) << "the query reached the silent router once";
        EXPECT_FALSE(datagrams.front().value(QStringLiteral("answered")).toBool());
    }
}

INSTANTIATE_TEST_SUITE_P(Routers, DiscoverySilence,
                         testing::Values(SilenceCase{"SilentRouter", false}, SilenceCase{"NoRouter", true}),
                         [](const testing::TestParamInfo<SilenceCase>& row) {
                             return std::string(row.param.Name);
                         });

struct PinningCase {
    const char* Name;
    Routes RouteSet;
    bool Pinned;
    bool Found;

    friend void PrintTo(const PinningCase& row, std::ostream* out) { *out << row.Name; }
};

class DiscoveryPinning : public ProbeTest, public testing::WithParamInterface<PinningCase> {};

// Pinned to pc's adapter the query reaches the router whatever pc's default route; left to the routing
// table it fails without a default route (the send is refused) or leaves by the other adapter.
TEST_P(DiscoveryPinning, ReachesTheRouterOnlyWhenPinned) {
    ArrangeRoutes(GetParam().RouteSet);
    Ipv4Bytes router = Untouched;
    const bool found = DiscoverRouter(GetParam().Pinned ? PcInterface() : std::string(), PcSubnet, router);
    EXPECT_EQ(found, GetParam().Found);
    EXPECT_EQ(router, GetParam().Found ? RouterLan : Untouched);
    EXPECT_EQ(LoggedDatagrams(GetParam().Found ? 1 : 0).size(), GetParam().Found ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, DiscoveryPinning,
    testing::Values(PinningCase{"NoDefaultRoutePinned", Routes::NoDefaultRoute, true, true},
                    PinningCase{"NoDefaultRouteUnpinned", Routes::NoDefaultRoute, false, false},
                    PinningCase{"DefaultRouteElsewherePinned", Routes::DefaultRouteElsewhere, true, true},
                    PinningCase{"DefaultRouteElsewhereUnpinned", Routes::DefaultRouteElsewhere, false, false},
                    PinningCase{"DefaultRouteViaTheRouterUnpinned", Routes::AsSetUp, false, true}),
    [](const testing::TestParamInfo<PinningCase>& row) { return std::string(row.param.Name); });

struct LanHostCase {
    const char* Name;
    // Another host on pc's segment that answers "QD" at once, and the router's scenario.
    const char* LanHost;
    const char* RouterScenario;
    // The subnet as the adapter read gives it.
    DiscoverySubnet Subnet;
    std::optional<Ipv4Bytes> Found;
    // At least the whole second passes before the choice.
    bool WaitsTheWholeSecond;

    friend void PrintTo(const LanHostCase& row, std::ostream* out) { *out << row.Name; }
};

class DiscoveryAmongHosts : public ProbeTest, public testing::WithParamInterface<LanHostCase> {};

// Another host answers first: the gateway's answer still wins, and an answer from outside the subnet
// is ignored without ending the wait.
TEST_P(DiscoveryAmongHosts, TakesTheGatewayOrElseTheFirstHostOfTheSubnet) {
    const LanHostCase& c = GetParam();
    ASSERT_TRUE(net_.StartLanHost(QString::fromLatin1(c.LanHost)));
    ASSERT_TRUE(net_.SetRouterScenario({QString::fromLatin1(c.RouterScenario)}));
    Ipv4Bytes router = Untouched;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(DiscoverRouter(PcInterface(), c.Subnet, router), c.Found.has_value());
    if (c.WaitsTheWholeSecond) {
        EXPECT_GE(clock.elapsed(), 1000);
    }
    EXPECT_EQ(router, c.Found.value_or(Untouched));
    // The host writes its log line just after its answer left.
    const auto lanHostAnswered = [this] {
        for (const QJsonObject& entry : net_.LanHostLogEntries()) {
            if (entry.value(QStringLiteral("answered")).toBool()) {
                return true;
            }
        }
        return false;
    };
    QElapsedTimer logWait;
    logWait.start();
    while (!lanHostAnswered() && logWait.elapsed() < 3000) {
        PumpDelay(50);
    }
    EXPECT_TRUE(lanHostAnswered()) << "the other host never answered: the case shows nothing";
}

constexpr Ipv4Bytes LanHost{192, 168, 0, 50};
constexpr DiscoverySubnet SubnetWithoutGateway{{192, 168, 0, 100}, 24, {0, 0, 0, 0}};
constexpr DiscoverySubnet SubnetWithAnotherGateway{{192, 168, 0, 100}, 24, {192, 168, 0, 254}};
constexpr DiscoverySubnet NarrowSubnet{{192, 168, 0, 100}, 27, RouterLan};

INSTANTIATE_TEST_SUITE_P(
    Hosts, DiscoveryAmongHosts,
    testing::Values(LanHostCase{"GatewayAnsweringLateWins", "192.168.0.50/24", "fault udp-delay=500",
                                PcSubnet, RouterLan, false},
                    LanHostCase{"FirstHostWhenTheGatewayIsSilent", "192.168.0.50/24", "fault udp-silent",
                                PcSubnet, LanHost, true},
                    LanHostCase{"FirstHostWithoutAGateway", "192.168.0.50/24", "fault udp-delay=500",
                                SubnetWithoutGateway, LanHost, true},
                    LanHostCase{"FirstHostWhenTheGatewayIsAnotherHost", "192.168.0.50/24",
                                "fault udp-delay=500", SubnetWithAnotherGateway, LanHost, true},
                    LanHostCase{"OutsideTheSubnetDoesNotEndTheWait", "192.168.1.50/24", "fault udp-delay=500",
                                PcSubnet, RouterLan, false},
                    LanHostCase{"OutsideTheSubnetIsNoRouter", "192.168.1.50/24", "fault udp-silent", PcSubnet,
                                std::nullopt, true},
                    // 192.168.0.50 lies outside 192.168.0.96/27.
                    LanHostCase{"OutsideANarrowerSubnet", "192.168.0.50/24", "fault udp-silent", NarrowSubnet,
                                std::nullopt, true}),
    [](const testing::TestParamInfo<LanHostCase>& row) { return std::string(row.param.Name); });

using DhcpProbe = ProbeTest;

HelperOutcome Probe(const std::string& interfaceName) {
    return ProbeDhcpServer(interfaceName).Outcome;
}

TEST_F(DhcpProbe, ADhcpServerAnswers) {
    ASSERT_TRUE(net_.StartDhcpServer());
    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::Answered);
}

TEST_F(DhcpProbe, WithoutADhcpServerThereIsNoAnswerAfterTwoSeconds) {
    ASSERT_TRUE(net_.StopDhcpServer());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::NoAnswer);
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_LT(clock.elapsed(), 10000);
}

// What the router's side receives: one 300-byte broadcast from pc to port 67 with the broadcast flag
// and the magic cookie, and a transaction id of each probe's own.
TEST_F(DhcpProbe, TheDiscoverOnTheWire) {
    ASSERT_TRUE(net_.StopDhcpServer());
    Capture capture(net_.NamespaceName(Namespace::Router), {QStringLiteral("udp"), QStringLiteral("67")});
    ASSERT_TRUE(capture.Listening()) << capture.Problem().toStdString();

    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::NoAnswer) << "nothing answers in rtr";
    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::NoAnswer);

    const auto arrivals = capture.Finish(2);
    ASSERT_EQ(arrivals.size(), 2) << "each probe sends its discover once";
    std::vector<QByteArray> transactions;
    for (const auto& discover : arrivals) {
        EXPECT_EQ(discover.value(QStringLiteral("from")), net_.PcAddress());
        EXPECT_EQ(discover.value(QStringLiteral("to")), QStringLiteral("255.255.255.255"));
        const QByteArray bytes = QByteArray::fromHex(discover.value(QStringLiteral("data")).toLatin1());
        ASSERT_EQ(bytes.size(), 300);
        EXPECT_EQ(bytes.mid(10, 2).toHex(), QByteArray("8000"));
        EXPECT_EQ(bytes.mid(236, 4).toHex(), QByteArray("63825363"));
        const auto transaction = static_cast<std::uint32_t>(qFromBigEndian<quint32>(bytes.constData() + 4));
        EXPECT_EQ(discover.value(QStringLiteral("data")), Hex(BuildDhcpDiscover(transaction)));
        transactions.push_back(bytes.mid(4, 4).toHex());
    }
    ASSERT_EQ(transactions.size(), 2u);
    EXPECT_NE(transactions[0], transactions[1]) << "the transaction id is drawn anew for each probe";
}

// netprobe-dhcp-peer started in rtr on its LAN adapter for one test; ended with the object.
class DhcpPeer {
public:
    DhcpPeer(const homenet::HomeNetwork& net, const char* mode) {
        process_.setProgram(QStringLiteral("ip"));
        process_.setArguments({QStringLiteral("netns"), QStringLiteral("exec"),
                               net.NamespaceName(Namespace::Router), QStringLiteral(NETPROBE_DHCP_PEER),
                               net.RouterLanInterface(), QString::fromLatin1(mode)});
        process_.start();
        listening_ = ReadUntil("OK\n", 10000);
    }
    ~DhcpPeer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    DhcpPeer(const DhcpPeer&) = delete;
    DhcpPeer& operator=(const DhcpPeer&) = delete;

    bool Listening() const { return listening_; }
    // What it printed so far (ReadUntil reads it).
    const QByteArray& Output() const { return output_; }
    // Reads its output until it holds `text` or the time is up.
    bool ReadUntil(const char* text, int timeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!output_.contains(text) && !deadline.hasExpired() &&
               process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
            output_ += process_.readAllStandardOutput();
        }
        output_ += process_.readAllStandardOutput();
        return output_.contains(text);
    }

private:
    QProcess process_;
    QByteArray output_;
    bool listening_ = false;
};

// Another host answers the probe's discover, with its transaction id, with everything but an offer to
// it (an ACK, a NAK, a request, an offer to another transaction or from another port, cut options,
// noise), again and again for 6 s: no DHCP server appears, and the probe still ends after its one
// 2-second wait, while the strays go on.
TEST_F(DhcpProbe, StrayDatagramsOnTheClientPortMakeNoServer) {
    ASSERT_TRUE(net_.StopDhcpServer());
    DhcpPeer peer(net_, "forge");
    ASSERT_TRUE(peer.Listening()) << peer.Output().toStdString();

    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::NoAnswer);

    EXPECT_TRUE(peer.ReadUntil("discover\n", 0)) << "the peer never saw the discover";
    EXPECT_FALSE(peer.Output().contains("done")) << "the probe waited as long as the strays came";
}

// The same peer ending its first round with a true offer to the discover: the probe takes it.
TEST_F(DhcpProbe, AnOfferAmongStrayDatagramsCounts) {
    ASSERT_TRUE(net_.StopDhcpServer());
    DhcpPeer peer(net_, "answer");
    ASSERT_TRUE(peer.Listening()) << peer.Output().toStdString();
    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::Answered);
}

// A real DHCP server's offer counts while another host floods the client port.
TEST_F(DhcpProbe, ARealServerIsFoundThroughAFlood) {
    ASSERT_TRUE(net_.StartDhcpServer());
    DhcpPeer peer(net_, "flood");
    ASSERT_TRUE(peer.Listening()) << peer.Output().toStdString();
    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::Answered);
}

// The port is shared with a DHCP client of the system that allows it; one that holds the port alone
// makes the probe unavailable, as does an adapter that is not there: none of them is a silent network.
TEST_F(DhcpProbe, ThePortAndTheAdapterDecideWhetherItCanListen) {
    ASSERT_TRUE(net_.StartDhcpServer());
    {
        QUdpSocket client;
        ASSERT_TRUE(client.bind(QHostAddress::AnyIPv4, 68, QAbstractSocket::ShareAddress));
        EXPECT_EQ(Probe(PcInterface()), HelperOutcome::Answered) << "beside a client that shares the port";
    }
    {
        QUdpSocket client;
        ASSERT_TRUE(client.bind(QHostAddress::AnyIPv4, 68, QAbstractSocket::DontShareAddress));
        const HelperResult held = ProbeDhcpServer(PcInterface());
        EXPECT_EQ(held.Outcome, HelperOutcome::Unavailable);
        EXPECT_EQ(held.Line, "unavailable bind EADDRINUSE");
    }
    const HelperResult absent = ProbeDhcpServer("nosuchif0");
    EXPECT_EQ(absent.Outcome, HelperOutcome::Unavailable);
    EXPECT_EQ(absent.Line, "unavailable adapter ENODEV");
}

class DhcpProbePinning : public ProbeTest, public testing::WithParamInterface<Routes> {};

TEST_P(DhcpProbePinning, ReachesTheServerWhateverTheDefaultRoute) {
    ASSERT_TRUE(net_.StartDhcpServer());
    ArrangeRoutes(GetParam());
    EXPECT_EQ(Probe(PcInterface()), HelperOutcome::Answered);
}

INSTANTIATE_TEST_SUITE_P(Routes, DhcpProbePinning,
                         testing::Values(Routes::NoDefaultRoute, Routes::DefaultRouteElsewhere),
                         [](const testing::TestParamInfo<Routes>& row) {
                             return row.param == Routes::NoDefaultRoute
                                        ? std::string("NoDefaultRoute")
                                        : std::string("DefaultRouteElsewhere");
                         });

} // namespace
