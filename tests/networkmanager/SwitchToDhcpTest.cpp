// The switch of the PC's adapter to DHCP, run inside pc of the simulated home network against a
// NetworkManager stand-in: pc has its address, so the wait for an address after the switch ends at
// its first look.
#include "netprobe/SwitchToDhcp.h"

#include "HomeNetworkTest.h"
#include "app/SessionState.h"
#include "platform/RunCancellation.h"
#include "support/NetworkManagerMock.h"

#include <QDBusArgument>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using testsupport::NetworkManagerMock;

namespace {

const QString ManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString ManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString ConnectionInterface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");

// The stand-in's code for a method that answers with the error `name`.
QString RaiseError(const char* name) {
    // Gives Python source that the mock runs as the method's body. The name goes in unescaped, so
    // it must not contain a quote; the D-Bus error names used here have none.
    return QStringLiteral("raise dbus.exceptions.DBusException('refused', name='%1')")
        .arg(QLatin1StringView(name));
}

QString Text(const ConnectionSettings& settings, const char* group, const char* key) {
    return SettingText(settings, QString::fromLatin1(group), QString::fromLatin1(key))
        .value_or(QStringLiteral("<none>"));
}

// Whether an ipv4 array value (addresses, address-data, route-data) is empty; nothing when it is missing.
std::optional<bool> IsEmptyArray(const ConnectionSettings& settings, const char* key) {
    // A missing group gives an empty map and a missing key an invalid QVariant. Neither has the
    // type tested next, so both end as nullopt without a check of their own.
    const QVariant value = settings.value(QStringLiteral("ipv4")).value(QString::fromLatin1(key));
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    // Qt leaves nested D-Bus containers undecoded as a QDBusArgument, so the array has to be
    // opened by hand.
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType) {
        return std::nullopt;
    }
    argument.beginArray();
    // At the end straight after opening means no elements. None is read, so this works whatever
    // the element type is.
    const bool empty = argument.atEnd();
    argument.endArray();
    return empty;
}

int DnsCount(const ConnectionSettings& settings) {
    const QVariant value = settings.value(QStringLiteral("ipv4")).value(QStringLiteral("dns"));
    if (value.metaType() != QMetaType::fromType<QDBusArgument>()) {
        // Tells a missing or differently typed list from an empty one, which gives 0; the switch
        // is expected to leave an empty list.
        return -1;
    }
    QList<uint> servers;
    value.value<QDBusArgument>() >> servers;
    return static_cast<int>(servers.size());
}

class SwitchToDhcpTest : public homenet::HomeNetworkTest {
protected:
    void SetUp() override {
        // Goes first, because the interface name asked of net_ below has to exist by then.
        homenet::HomeNetworkTest::SetUp();
        ASSERT_TRUE(networkManager_.Started()) << networkManager_.Errors().toStdString();
        // The mock's device bears the name of pc's real interface, so the switch finds the device
        // on the mock bus and the address on the simulated network under one name.
        device_ = networkManager_.AddEthernetDevice(net_.PcInterface());
        ASSERT_FALSE(device_.isEmpty()) << networkManager_.Errors().toStdString();
        fixed_ = networkManager_.AddConnection(FixedProfile(QStringLiteral("Wired fixed")));
        spare_ = networkManager_.AddConnection(FixedProfile(QStringLiteral("Wired spare")));
        ASSERT_FALSE(fixed_.isEmpty() || spare_.isEmpty()) << networkManager_.Errors().toStdString();
        // fixed_ stands first, and the tests with no active profile rely on that: they expect the
        // first available one to be switched.
        ASSERT_TRUE(networkManager_.SetAvailableConnections(device_, {fixed_, spare_}));
        // The session is shared by the whole process, so it starts from defaults, with just the
        // adapter name filled in.
        Session() = SessionState();
        Session().AdapterName = net_.PcInterface().toStdString();
    }

    void TearDown() override {
        // A cancel stays in force until it is reset; without this, a switch in a later test of the
        // same process would end as Cancelled.
        RunCancellation::Instance().ResetForTests();
        Session() = SessionState();
        homenet::HomeNetworkTest::TearDown();
    }

    // A wired profile with a fixed address, gateway and name servers, and a static route that is no
    // business of the switch.
    static ConnectionSettings FixedProfile(const QString& id) {
        ConnectionSettings profile = NetworkManagerMock::StaticEthernetProfile(
            id, QStringLiteral("192.168.0.100"), 24, QStringLiteral("192.168.5.1"),
            {QStringLiteral("192.168.5.53"), QStringLiteral("9.9.9.9")});
        // The prefix is unsigned, so it travels as the D-Bus type u.
        const QList<QVariantMap> routes{
            {{QStringLiteral("dest"), QStringLiteral("10.20.0.0")}, {QStringLiteral("prefix"), 16U}}};
        profile[QStringLiteral("ipv4")].insert(QStringLiteral("route-data"), QVariant::fromValue(routes));
        return profile;
    }

    void ExpectSwitchedToDhcp(const QString& connection, const QString& id) {
        const auto settings = networkManager_.Settings(connection);
        // An ASSERT in a helper leaves only the helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(settings);
        EXPECT_EQ(Text(*settings, "ipv4", "method"), QStringLiteral("auto"));
        // NetworkManager has two forms of the address list, address-data and the older addresses.
        // Both must be emptied, or one would still carry the static address. They must also still
        // be present, since a missing key gives nullopt and not true.
        EXPECT_EQ(IsEmptyArray(*settings, "address-data"), true);
        EXPECT_EQ(IsEmptyArray(*settings, "addresses"), true);
        EXPECT_EQ(DnsCount(*settings), 0);
        EXPECT_EQ(Text(*settings, "ipv4", "gateway"), QStringLiteral("0.0.0.0"));
        // Everything else stays as it was.
        EXPECT_EQ(Text(*settings, "connection", "id"), id);
        // False means that the array is there and still has an element; a lost route list would
        // give nullopt.
        EXPECT_EQ(IsEmptyArray(*settings, "route-data"), false);
        EXPECT_EQ(Text(*settings, "ipv6", "method"), QStringLiteral("ignore"));
        EXPECT_EQ(settings->value(QStringLiteral("802-3-ethernet"))
                      .value(QStringLiteral("mac-address"))
                      .toByteArray(),
                  QByteArray::fromHex("0200c0a80064"));
        EXPECT_EQ(settings->value(QStringLiteral("ipv4")).value(QStringLiteral("dns-search")).toStringList(),
                  QStringList{QStringLiteral("home.arpa")});
    }

    void ExpectUnchanged(const QString& connection) {
        // The count also catches an Update that wrote back the same values, which the checks of
        // the settings below could not show.
        EXPECT_EQ(networkManager_.CallCount(connection, QStringLiteral("Update")), 0);
        const auto settings = networkManager_.Settings(connection);
        ASSERT_TRUE(settings);
        EXPECT_EQ(Text(*settings, "ipv4", "method"), QStringLiteral("manual"));
        EXPECT_EQ(IsEmptyArray(*settings, "address-data"), false);
        EXPECT_EQ(Text(*settings, "ipv4", "gateway"), QStringLiteral("192.168.5.1"));
        EXPECT_EQ(DnsCount(*settings), 2);
    }

    NetworkManagerMock networkManager_;
    // Object paths as handed out by the mock, filled in SetUp; an empty one means that the call
    // failed.
    QString device_;
    QString fixed_;
    QString spare_;
};

TEST_F(SwitchToDhcpTest, TheActiveProfileGetsDhcpAndIsActivatedAgain) {
    // Activates the second available profile, so choosing by place in the list instead of by
    // activity would switch fixed_ and fail.
    ASSERT_TRUE(networkManager_.ActivateOnDevice(spare_, device_));

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SwitchAdapterToDhcp().Outcome, DhcpSwitchOutcome::Switched);
    // pc has its address: a wait that missed it would have taken 20 s.
    EXPECT_LT(clock.elapsed(), 15000);

    ExpectSwitchedToDhcp(spare_, QStringLiteral("Wired spare"));
    ExpectUnchanged(fixed_);
    // One activation in all, listed as profile, device and specific object; "/" is the D-Bus path
    // that stands for none.
    EXPECT_EQ(networkManager_.Activations(), (QList<QStringList>{{spare_, device_, QStringLiteral("/")}}));
    EXPECT_EQ(networkManager_.SecretRequests(), 0);
}

TEST_F(SwitchToDhcpTest, WithoutAnActiveProfileTheFirstAvailableOneIsSwitched) {
    // SetUp only makes the profiles available and activates neither, so the choice falls to their
    // order.
    EXPECT_EQ(SwitchAdapterToDhcp().Outcome, DhcpSwitchOutcome::Switched);

    ExpectSwitchedToDhcp(fixed_, QStringLiteral("Wired fixed"));
    ExpectUnchanged(spare_);
    EXPECT_EQ(networkManager_.Activations(), (QList<QStringList>{{fixed_, device_, QStringLiteral("/")}}));
}

TEST_F(SwitchToDhcpTest, TheUpdateCarriesTheWholeProfile) {
    // The real service replaces the stored profile with what Update sends.
    SwitchAdapterToDhcp();

    const QList<QVariantList> updates = networkManager_.MethodCalls(fixed_, QStringLiteral("Update"));
    ASSERT_EQ(updates.size(), 1);
    ASSERT_EQ(updates.first().size(), 1);
    // Looks at the argument as it was sent, not at the mock's stored copy, which might hide a
    // group left out of the call.
    const auto sent = DecodeConnectionSettings(updates.first().first());
    ASSERT_TRUE(sent);
    // The full list of groups is compared, so a dropped group fails and so does an added one.
    EXPECT_EQ(sent->keys(), (QStringList{QStringLiteral("802-3-ethernet"), QStringLiteral("connection"),
                                         QStringLiteral("ipv4"), QStringLiteral("ipv6")}));
    EXPECT_EQ(Text(*sent, "connection", "id"), QStringLiteral("Wired fixed"));
    EXPECT_EQ(Text(*sent, "ipv4", "method"), QStringLiteral("auto"));
    EXPECT_EQ(IsEmptyArray(*sent, "route-data"), false);
}

struct NothingHappensCase {
    const char* Name;
    // An empty string is a case of its own, an adapter without a name, and so differs from
    // nullptr, which keeps the name set in SetUp.
    const char* AdapterName; // nullptr: pc's interface
    bool NtFamily;
    bool DeviceHasProfiles;
};

void PrintTo(const NothingHappensCase& row, std::ostream* out) {
    *out << row.Name;
}

class SwitchDoesNothingTest : public SwitchToDhcpTest,
                              public testing::WithParamInterface<NothingHappensCase> {};

TEST_P(SwitchDoesNothingTest, NothingIsWrittenOrActivated) {
    const NothingHappensCase& row = GetParam();
    if (row.AdapterName != nullptr) {
        Session().AdapterName = row.AdapterName;
    }
    // Set after SetUp has reset the session, so each row decides this flag itself.
    Session().IsNtFamily = row.NtFamily;
    if (!row.DeviceHasProfiles) {
        // With nothing active either, the switch has no profile left to choose.
        ASSERT_TRUE(networkManager_.SetAvailableConnections(device_, {}));
    }

    // All four rows end as Failed, not as Denied or Cancelled: no one refused anything and the run
    // was not cancelled.
    EXPECT_EQ(SwitchAdapterToDhcp().Outcome, DhcpSwitchOutcome::Failed);

    ExpectUnchanged(fixed_);
    ExpectUnchanged(spare_);
    EXPECT_TRUE(networkManager_.Activations().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchDoesNothingTest,
                         testing::Values(NothingHappensCase{"UnknownDevice", "nosuch0", true, true},
                                         NothingHappensCase{"NoAdapterName", "", true, true},
                                         NothingHappensCase{"NotNtFamily", nullptr, false, true},
                                         NothingHappensCase{"DeviceWithoutProfile", nullptr, true, false}),
                         [](const auto& row) { return std::string(row.param.Name); });

// A desktop's polkit agent may ask the user for a password before the service answers a change: the
// switch waits for the answer, far longer than a read may take, with the window painting meanwhile.
TEST_F(SwitchToDhcpTest, AChangeWaitsWhileTheUserIsAskedForAPassword) {
    // Sleeps for 4 s and then passes the argument on to the mock's own update, so the change is
    // late but is really stored and can be checked below.
    ASSERT_TRUE(networkManager_.ReplaceMethod(
        fixed_, ConnectionInterface, QStringLiteral("Update"), QStringLiteral("a{sa{sv}}"), QString(),
        QStringLiteral("import time\ntime.sleep(4)\nself.ConnectionUpdate(self, args[0])")));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&ticks] { ++ticks; });
    tick.start(50);

    EXPECT_EQ(SwitchAdapterToDhcp().Outcome, DhcpSwitchOutcome::Switched);

    ExpectSwitchedToDhcp(fixed_, QStringLiteral("Wired fixed"));
    EXPECT_EQ(networkManager_.Activations(), (QList<QStringList>{{fixed_, device_, QStringLiteral("/")}}));
    // 50 ms ticks over 4 s give about 80; a wait that blocked this thread would give next to none.
    EXPECT_GE(ticks, 20);
}

// What the service may answer to the change and to the activation, each asked for once.
struct ErrorCase {
    const char* Name;
    const char* Method; // "Update" or "ActivateConnection"
    // Name of the D-Bus error; it must also appear in the result's Detail.
    const char* Error;
    DhcpSwitchOutcome Outcome;
};

void PrintTo(const ErrorCase& row, std::ostream* out) {
    *out << row.Name;
}

class SwitchErrorTest : public SwitchToDhcpTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(SwitchErrorTest, TheOutcomeFollowsTheErrorAndNothingIsAskedTwice) {
    const ErrorCase& row = GetParam();
    const bool update = QLatin1StringView(row.Method) == QLatin1StringView("Update");
    // The signatures have to fit the real calls: Update takes a{sa{sv}} and returns nothing,
    // ActivateConnection takes three object paths and returns one.
    ASSERT_TRUE(
        update ? networkManager_.ReplaceMethod(fixed_, ConnectionInterface, QStringLiteral("Update"),
                                               QStringLiteral("a{sa{sv}}"), QString(), RaiseError(row.Error))
               : networkManager_.ReplaceMethod(ManagerPath, ManagerInterface,
                                               QStringLiteral("ActivateConnection"), QStringLiteral("ooo"),
                                               QStringLiteral("o"), RaiseError(row.Error)));

    const DhcpSwitchResult result = SwitchAdapterToDhcp();

    EXPECT_EQ(result.Outcome, row.Outcome);
    // The Detail has to carry the error's name, so that Denied and Failed can be traced to what
    // the service answered.
    EXPECT_NE(result.Detail.find(row.Error), std::string::npos) << result.Detail;
    EXPECT_EQ(networkManager_.CallCount(fixed_, QStringLiteral("Update")), 1);
    // A refused change ends the switch before any activation, hence 0; in the other rows the
    // change went through and the activation was tried once.
    EXPECT_EQ(networkManager_.CallCount(ManagerPath, QStringLiteral("ActivateConnection")), update ? 0 : 1);
    const auto settings = networkManager_.Settings(fixed_);
    ASSERT_TRUE(settings);
    // When only the activation fails, the stored change is not rolled back: the profile stays on
    // "auto". A refused Update leaves it "manual".
    EXPECT_EQ(Text(*settings, "ipv4", "method"), update ? QStringLiteral("manual") : QStringLiteral("auto"));
}

// Three different error names for missing rights, one of them from the bus itself, give Denied;
// the two others give Failed. No row may end as Switched.
INSTANTIATE_TEST_SUITE_P(
    Errors, SwitchErrorTest,
    testing::Values(ErrorCase{"ChangeRefused", "Update",
                              "org.freedesktop.NetworkManager.Settings.PermissionDenied",
                              DhcpSwitchOutcome::Denied},
                    ErrorCase{"ChangeRefusedByTheBus", "Update", "org.freedesktop.DBus.Error.AccessDenied",
                              DhcpSwitchOutcome::Denied},
                    ErrorCase{"ChangeInvalid", "Update",
                              "org.freedesktop.NetworkManager.Settings.Connection.InvalidProperty",
                              DhcpSwitchOutcome::Failed},
                    ErrorCase{"ActivationRefused", "ActivateConnection",
                              "org.freedesktop.NetworkManager.PermissionDenied", DhcpSwitchOutcome::Denied},
                    ErrorCase{"ActivationFailed", "ActivateConnection",
                              "org.freedesktop.NetworkManager.UnknownDevice", DhcpSwitchOutcome::Failed}),
    [](const auto& row) { return std::string(row.param.Name); });

// Closing the window cancels the run: a change that waits for its answer (a password prompt that
// stays open) is given up at once, and nothing more is sent.
TEST_F(SwitchToDhcpTest, ACancelledRunEndsTheWaitingChangeAndStartsNoCall) {
    // The stand-in stops itself inside the change, before it answers.
    ASSERT_TRUE(networkManager_.ReplaceMethod(
        fixed_, ConnectionInterface, QStringLiteral("Update"), QStringLiteral("a{sa{sv}}"), QString(),
        QStringLiteral("import os, signal\nos.kill(os.getpid(), signal.SIGSTOP)\nself.ConnectionUpdate(self, "
                       "args[0])")));
    // Nothing runs events between here and the switch, so the timer fires from inside the switch's
    // own wait. A wait that did not run the event loop would not see the cancel.
    QTimer::singleShot(300, [] { RunCancellation::Instance().Cancel(); });

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SwitchAdapterToDhcp().Outcome, DhcpSwitchOutcome::Cancelled);
    // Far below the change's own limit: the answer was never waited for.
    EXPECT_LT(clock.elapsed(), 60000);

    // A stopped process cannot answer the counting calls below. Once resumed, it also finishes the
    // suspended Update, so the stored profile may change after the cancel; the checks that follow
    // therefore look at calls, not at settings.
    ASSERT_TRUE(networkManager_.ContinueNetworkManager());
    const int lookUps = networkManager_.CallCount(ManagerPath, QStringLiteral("GetDeviceByIpIface"));
    // The cancel is still in force, so a second switch must give up before even looking up the
    // device; the count of look-ups stays where it was.
    EXPECT_EQ(SwitchAdapterToDhcp().Outcome, DhcpSwitchOutcome::Cancelled);
    EXPECT_EQ(networkManager_.CallCount(ManagerPath, QStringLiteral("GetDeviceByIpIface")), lookUps);
    // The one call is the one that was cut short in the first run; neither run went on to an
    // activation.
    EXPECT_EQ(networkManager_.CallCount(fixed_, QStringLiteral("Update")), 1);
    EXPECT_TRUE(networkManager_.Activations().isEmpty());
}

} // namespace
