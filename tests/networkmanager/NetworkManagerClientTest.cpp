// What the program learns from NetworkManager about the PC: whether it is there, and whether an
// interface takes its address from DHCP.
#include "platform/NetworkManagerClient.h"

#include "NoSystemBus.h"
#include "app/PlatformProfile.h"
#include "support/NetworkManagerMock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using testsupport::NetworkManagerMock;

namespace {

// The last two both make NetworkManager unreachable but by different routes: a live bus on which
// nobody owns its name, and no bus to connect to.
enum class Environment { NetworkManager, BusWithoutNetworkManager, NoBus };

// Brings up the environment for the test's lifetime.
class EnvironmentUnderTest {
public:
    // Exactly one of the two members gets filled. NoBus returns before the mock is made, so that
    // setting starts no private bus.
    explicit EnvironmentUnderTest(Environment environment) {
        if (environment == Environment::NoBus) {
            noBus_.emplace();
            return;
        }
        mock_.emplace(environment == Environment::NetworkManager
                          ? NetworkManagerMock::Start::BusAndNetworkManager
                          : NetworkManagerMock::Start::BusOnly);
    }
    // Without a mock there is nothing that could have failed to start, so NoBus counts as started.
    bool Started() const { return !mock_ || mock_->Started(); }
    std::string Errors() const { return mock_ ? mock_->Errors().toStdString() : std::string(); }

private:
    std::optional<NetworkManagerMock> mock_;
    std::optional<NoSystemBus> noBus_;
};

struct ReachabilityCase {
    const char* Name;
    Environment Setting;
    // Expected answer of NetworkManagerReachable; the expected IsVistaOrLater is its negation.
    bool Reachable;
};

void PrintTo(const ReachabilityCase& row, std::ostream* out) {
    *out << row.Name;
}

class ReachabilityTest : public testing::TestWithParam<ReachabilityCase> {};

TEST_P(ReachabilityTest, PlatformProfileFollowsNetworkManager) {
    EnvironmentUnderTest environment(GetParam().Setting);
    // Has to stop the test here: a mock that failed to start would also look unreachable, and the
    // NotOnTheBus row would then pass for the wrong reason.
    ASSERT_TRUE(environment.Started()) << environment.Errors();

    EXPECT_EQ(NetworkManagerReachable(), GetParam().Reachable);
    const PlatformProfile profile = ReadPlatformProfile();
    // Expected in all three settings, so this flag does not depend on NetworkManager.
    EXPECT_TRUE(profile.IsNtFamily);
    // Without NetworkManager the wizard cannot switch the adapter itself and asks the user to.
    EXPECT_EQ(profile.IsVistaOrLater, !GetParam().Reachable);
}

INSTANTIATE_TEST_SUITE_P(Environments, ReachabilityTest,
                         testing::Values(ReachabilityCase{"Running", Environment::NetworkManager, true},
                                         ReachabilityCase{"NotOnTheBus",
                                                          Environment::BusWithoutNetworkManager, false},
                                         ReachabilityCase{"NoBus", Environment::NoBus, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// A NetworkManager that holds its name but answers nothing is given up after the call time-out.
TEST(StuckNetworkManagerTest, CountsAsNotReachable) {
    NetworkManagerMock networkManager;
    ASSERT_TRUE(networkManager.Started()) << networkManager.Errors().toStdString();
    // Frozen only after a good start, so the name is already owned and the call has someone to
    // wait for.
    ASSERT_TRUE(networkManager.FreezeNetworkManager(true));

    // The window's event loop keeps running through the wait: a timer of the window's thread ticks.
    int ticks = 0;
    // Its slot runs only if the waiting call lets events of this thread through; a plainly
    // blocking call would leave ticks at 0.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&ticks] { ++ticks; });
    tick.start(20);

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(NetworkManagerReachable());
    // The lower bound shows that the call really waited for an answer; a refusal at once would
    // also return false, but within milliseconds.
    EXPECT_GE(clock.elapsed(), 2000);
    EXPECT_LT(clock.elapsed(), 20000); // hang guard
    // 20 ms ticks over at least 2000 ms give roughly 100, so 10 leaves room for a slow machine.
    EXPECT_GE(ticks, 10);
}

// One wired device "eth7" as NetworkManager may present it.
struct DhcpCase {
    const char* Name;
    const char* Method; // the IPv4 method of the device's profile; nullptr: no ipv4 group
    bool Active;        // the profile is active on the device
    bool Managed;
    // Differs from eth7 in the rows that ask for a device the mock does not have or pass an empty
    // name.
    const char* AskedInterface;
    // nullopt means "cannot tell" and is a different answer from false, which says that the
    // address does not come from DHCP.
    std::optional<bool> Expected;
};

void PrintTo(const DhcpCase& row, std::ostream* out) {
    *out << row.Name;
}

class UsesDhcpTest : public testing::TestWithParam<DhcpCase> {};

TEST_P(UsesDhcpTest, ReadsTheIpv4MethodOfTheActiveProfile) {
    const DhcpCase& row = GetParam();
    NetworkManagerMock networkManager;
    ASSERT_TRUE(networkManager.Started()) << networkManager.Errors().toStdString();
    // Another device with a profile of the opposite kind, so that a mix-up shows.
    const QString otherDevice = networkManager.AddEthernetDevice(QStringLiteral("eth8"));
    // This builder gives a manual profile, which is already the opposite for an "auto" row and for
    // the row without an ipv4 group.
    ConnectionSettings other = NetworkManagerMock::StaticEthernetProfile(
        QStringLiteral("other"), QStringLiteral("10.3.0.2"), 24, QStringLiteral("10.3.0.1"), {});
    // For the "manual" row, which expects false, eth8 becomes "auto": reading the wrong device
    // would give true. For "auto" it stays manual, and the same mistake would give false.
    if (row.Method != nullptr && QLatin1StringView(row.Method) != QLatin1StringView("auto")) {
        other[QStringLiteral("ipv4")].insert(QStringLiteral("method"), QStringLiteral("auto"));
    }
    ASSERT_TRUE(networkManager.ActivateOnDevice(networkManager.AddConnection(other), otherDevice));

    const QString device = networkManager.AddEthernetDevice(QStringLiteral("eth7"));
    ConnectionSettings profile = NetworkManagerMock::StaticEthernetProfile(
        QStringLiteral("wired"), QStringLiteral("10.4.0.2"), 24, QStringLiteral("10.4.0.1"), {});
    if (row.Method == nullptr) {
        // Drops the whole group, so there is no method to read at all, unlike the UnknownMethod
        // row, whose method is present but not recognised.
        profile.remove(QStringLiteral("ipv4"));
    } else {
        // Only the method changes and the static address stays in the profile, so an "auto" row
        // passes only if the answer comes from the method.
        profile[QStringLiteral("ipv4")].insert(QStringLiteral("method"), QString::fromLatin1(row.Method));
    }
    const QString connection = networkManager.AddConnection(profile);
    ASSERT_FALSE(connection.isEmpty()) << networkManager.Errors().toStdString();
    // Available is not active: in the NothingActive row this "auto" profile is still offered for
    // eth7, and the expected answer is nullopt all the same.
    ASSERT_TRUE(networkManager.SetAvailableConnections(device, {connection}));
    if (row.Active) {
        ASSERT_TRUE(networkManager.ActivateOnDevice(connection, device));
    }
    if (!row.Managed) {
        // Set after the activation, so the NotManaged row differs from Automatic in this one
        // property and still has an active "auto" profile.
        ASSERT_TRUE(networkManager.SetDeviceProperty(device, QStringLiteral("Managed"), false));
    }

    // Compares optional with optional, so an undecided answer does not pass for false.
    EXPECT_EQ(NetworkManagerUsesDhcp(row.AskedInterface), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, UsesDhcpTest,
    testing::Values(DhcpCase{"Automatic", "auto", true, true, "eth7", true},
                    DhcpCase{"Manual", "manual", true, true, "eth7", false},
                    DhcpCase{"LinkLocal", "link-local", true, true, "eth7", false},
                    DhcpCase{"Shared", "shared", true, true, "eth7", false},
                    DhcpCase{"Disabled", "disabled", true, true, "eth7", false},
                    DhcpCase{"UnknownMethod", "something-new", true, true, "eth7", std::nullopt},
                    DhcpCase{"NoIpv4Settings", nullptr, true, true, "eth7", std::nullopt},
                    DhcpCase{"NothingActive", "auto", false, true, "eth7", std::nullopt},
                    DhcpCase{"NotManaged", "auto", true, false, "eth7", std::nullopt},
                    DhcpCase{"UnknownInterface", "auto", true, true, "eth9", std::nullopt},
                    DhcpCase{"EmptyInterfaceName", "auto", true, true, "", std::nullopt}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(UsesDhcpWithoutNetworkManagerTest, TellsNothing) {
    {
        // The inner block ends this mock's life before noBus redirects the bus address, so the two
        // do not overlap.
        NetworkManagerMock busOnly(NetworkManagerMock::Start::BusOnly);
        ASSERT_TRUE(busOnly.Started()) << busOnly.Errors().toStdString();
        EXPECT_EQ(NetworkManagerUsesDhcp("eth0"), std::nullopt);
    }
    NoSystemBus noBus;
    EXPECT_EQ(NetworkManagerUsesDhcp("eth0"), std::nullopt);
}

} // namespace
