// The PC's adapter read in pc: which interface is chosen, and its DHCP state, address and gateway as
// the system has them.
#include "HomeNetworkTest.h"
#include "netprobe/MyIPConfig.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <functional>

namespace homenet {
namespace {

const QString Extra = QStringLiteral("hnxwlan0");

struct ReadCase {
    const char* Name;
    std::function<bool(HomeNetwork&)> SetUp;
    // The chosen interface: true for pc's own, false for the extra one.
    bool PcInterface;
    std::uint8_t Dhcp;
    Ipv4Bytes Address;
    Ipv4Bytes Gateway;
    // The address's subnet, as the discovery judges its answers by it.
    int PrefixLength;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.Name;
}

class AdapterReadTest : public HomeNetworkTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(AdapterReadTest, ReadsTheChosenInterface) {
    const ReadCase& c = GetParam();
    ASSERT_TRUE(c.SetUp(net_));

    CMyIPConfig config;
    Ipv4Bytes address{9, 9, 9, 9};
    ASSERT_TRUE(config.WaitForAddress(1, &address));
    EXPECT_EQ(config.GetAdapterName(), (c.PcInterface ? net_.PcInterface() : Extra).toStdString());
    EXPECT_EQ(config.DhcpEnabled, c.Dhcp);
    EXPECT_EQ(address, c.Address);
    EXPECT_EQ(config.GetGateway(), c.Gateway);
    EXPECT_EQ(config.GetPrefixLength(), c.PrefixLength);
}

bool Nothing(HomeNetwork&) {
    return true;
}

const QStringList Dynamic{QStringLiteral("broadcast"),     QStringLiteral("+"),
                          QStringLiteral("valid_lft"),     QStringLiteral("300"),
                          QStringLiteral("preferred_lft"), QStringLiteral("300")};

INSTANTIATE_TEST_SUITE_P(
    Home, AdapterReadTest,
    ::testing::Values(
        ReadCase{"FixedAddress", Nothing, true, 0, {192, 168, 0, 100}, {192, 168, 0, 1}, 24},
        ReadCase{"AddressWithALifetimeIsDhcp",
                 [](HomeNetwork& n) {
                     return n.ReplaceAddress(Namespace::Pc, n.PcInterface(),
                                             QStringLiteral("192.168.0.100/24"), Dynamic);
                 },
                 true,
                 1,
                 {192, 168, 0, 100},
                 {192, 168, 0, 1},
                 24},
        ReadCase{"BytesInNetworkOrder",
                 [](HomeNetwork& n) {
                     return n.FlushAddresses(Namespace::Pc, n.PcInterface()) &&
                            n.AddAddress(Namespace::Pc, n.PcInterface(), QStringLiteral("10.1.2.3/8")) &&
                            n.SetDefaultRoute(Namespace::Pc, n.PcInterface(), QStringLiteral("10.200.30.4"));
                 },
                 true,
                 0,
                 {10, 1, 2, 3},
                 {10, 200, 30, 4},
                 8},
        ReadCase{"LinkLocalAddressCounts",
                 [](HomeNetwork& n) {
                     return n.FlushAddresses(Namespace::Pc, n.PcInterface()) &&
                            n.AddAddress(Namespace::Pc, n.PcInterface(), QStringLiteral("169.254.7.9/16"));
                 },
                 true,
                 0,
                 {169, 254, 7, 9},
                 {0, 0, 0, 0},
                 16},
        ReadCase{"FirstInterfaceWithoutAddressIsPassedOver",
                 [](HomeNetwork& n) {
                     return n.FlushAddresses(Namespace::Pc, n.PcInterface()) &&
                            n.AddExtraInterface(Namespace::Pc, Extra, {QStringLiteral("172.16.9.2/24")}) &&
                            n.SetDefaultRoute(Namespace::Pc, Extra, QStringLiteral("172.16.9.1"));
                 },
                 false,
                 0,
                 {172, 16, 9, 2},
                 {172, 16, 9, 1},
                 24},
        ReadCase{"FirstInterfaceWithAddressIsChosen",
                 [](HomeNetwork& n) {
                     // The later interface's address is dynamic: the DHCP state must be pc's own.
                     return n.AddExtraInterface(Namespace::Pc, Extra) &&
                            n.AddAddress(Namespace::Pc, Extra, QStringLiteral("172.16.9.2/24"), Dynamic);
                 },
                 true,
                 0,
                 {192, 168, 0, 100},
                 {192, 168, 0, 1},
                 24},
        ReadCase{"DefaultRouteOfAnotherInterfaceIsNotItsGateway",
                 [](HomeNetwork& n) {
                     return n.AddExtraInterface(Namespace::Pc, Extra, {QStringLiteral("172.16.9.2/24")}) &&
                            n.SetDefaultRoute(Namespace::Pc, Extra, QStringLiteral("172.16.9.1"));
                 },
                 true,
                 0,
                 {192, 168, 0, 100},
                 {0, 0, 0, 0},
                 24}),
    [](const ::testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.Name); });

// No address anywhere: every try fails, with a pause of 1000 ms after each; the first byte of the
// output is cleared before the first try and nothing else is written; the fields describe the last
// interface examined.
// The interface with the highest index in pc.
QString LastInterface(const HomeNetwork& n) {
    const CommandResult links =
        RunCommand({QStringLiteral("ip"), QStringLiteral("-n"), n.NamespaceName(Namespace::Pc),
                    QStringLiteral("-j"), QStringLiteral("link"), QStringLiteral("show")});
    QString last;
    int highest = 0;
    for (const QJsonValue& link : QJsonDocument::fromJson(links.Output).array()) {
        const int index = link.toObject().value(QStringLiteral("ifindex")).toInt();
        if (index > highest) {
            highest = index;
            last = link.toObject().value(QStringLiteral("ifname")).toString();
        }
    }
    return last;
}

struct NoAddressCase {
    const char* Name;
    std::uint16_t Tries;
    bool ExtraInterface;
    qint64 MinimumMs;
};

void PrintTo(const NoAddressCase& c, std::ostream* out) {
    *out << c.Name;
}

class AdapterWithoutAddressTest : public HomeNetworkTest,
                                  public ::testing::WithParamInterface<NoAddressCase> {};

TEST_P(AdapterWithoutAddressTest, FailsAfterEveryTry) {
    const NoAddressCase& c = GetParam();
    ASSERT_TRUE(net_.FlushAddresses(Namespace::Pc, net_.PcInterface()));
    if (c.ExtraInterface) {
        ASSERT_TRUE(net_.AddExtraInterface(Namespace::Pc, Extra));
    }

    CMyIPConfig config;
    Ipv4Bytes address{9, 9, 9, 9};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(config.WaitForAddress(c.Tries, &address));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, c.MinimumMs);
    EXPECT_LT(elapsed, c.MinimumMs + 30000) << "hang guard";
    EXPECT_EQ(address, (Ipv4Bytes{0, 9, 9, 9}));
    // The last interface in index order: pc's own, or the extra pair's end that came last.
    EXPECT_EQ(config.GetAdapterName(), LastInterface(net_).toStdString());
    if (!c.ExtraInterface) {
        EXPECT_EQ(config.GetAdapterName(), net_.PcInterface().toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Home, AdapterWithoutAddressTest,
                         ::testing::Values(NoAddressCase{"TwoTries", 2, false, 2000},
                                           NoAddressCase{"ZeroTriesCountAsOne", 0, false, 1000},
                                           NoAddressCase{"TwoInterfacesNeitherWithAddress", 1, true, 1000}),
                         [](const ::testing::TestParamInfo<NoAddressCase>& row) {
                             return std::string(row.param.Name);
                         });

using AdapterWaitTest = HomeNetworkTest;

// An address that comes while the wait runs (as after the switch to DHCP) ends it with success; the
// window's events are processed meanwhile.
TEST_F(AdapterWaitTest, SucceedsOnceAnAddressArrives) {
    ASSERT_TRUE(net_.FlushAddresses(Namespace::Pc, net_.PcInterface()));
    bool added = false;
    QTimer::singleShot(1500, [&] {
        added =
            net_.AddAddress(Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.151/24"), Dynamic);
    });
    CMyIPConfig config;
    Ipv4Bytes address{};
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(config.WaitForAddress(20, &address));
    EXPECT_TRUE(added);
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), 15000) << "hang guard";
    EXPECT_EQ(address, (Ipv4Bytes{192, 168, 0, 151}));
    EXPECT_EQ(config.DhcpEnabled, 1);
}

// Each read fills the fields anew: nothing is kept from the read before.
TEST_F(AdapterWaitTest, ASecondReadReplacesTheFields) {
    CMyIPConfig config;
    ASSERT_TRUE(config.ReadIPConfig());
    EXPECT_EQ(config.GetGateway(), (Ipv4Bytes{192, 168, 0, 1}));
    ASSERT_TRUE(net_.RemoveDefaultRoute(Namespace::Pc));
    ASSERT_TRUE(config.ReadIPConfig());
    EXPECT_EQ(config.GetGateway(), (Ipv4Bytes{0, 0, 0, 0}));
}

} // namespace
} // namespace homenet
