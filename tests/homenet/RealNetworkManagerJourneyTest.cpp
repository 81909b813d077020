// The wizard and the real NetworkManager in pc (homenet.sh run --networkmanager): the PC set up by
// hand on a fixed address that does not reach the router, the DHCP message and its OK, and the PPPoE
// and VPN profiles of the forms. The wizard runs as a desktop user, so NetworkManager asks polkit
// before each change: polkit's answers are the test's (HOMENET_POLKIT_ANSWERS). What went over the
// bus is read from the session's capture.
#include "BusCapture.h"
#include "WizardJourney.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "platform/ConnectionSettings.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <ostream>
#include <unistd.h>
#include <vector>

namespace {

using homenet::BusCapture;
using homenet::BusMessage;
using testsupport::Click;
using testsupport::FrontPage;

const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString ModifySystem = QStringLiteral("org.freedesktop.NetworkManager.settings.modify.system");
const QString NetworkControl = QStringLiteral("org.freedesktop.NetworkManager.network-control");
const QString FixedProfile = QStringLiteral("Wired fixed");
constexpr int CallTimeoutMs = 10000;

class RealNetworkManager : public homenet::WizardJourney {
protected:
    bool NeedsRoot() const override { return false; }

    void SetUp() override {
        ASSERT_NE(::geteuid(), 0u) << "these cases show what a desktop user may do: they run unprivileged";
        ASSERT_FALSE(qEnvironmentVariable("HOMENET_POLKIT_ANSWERS").isEmpty())
            << "not started by homenet.sh run --networkmanager";
        ASSERT_TRUE(capture_.Problem().isEmpty()) << capture_.Problem().toStdString();
        RegisterConnectionSettingsTypes();
        bus_ = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS"),
                                             QStringLiteral("orvane-test-networkmanager"));
        ASSERT_TRUE(bus_->isConnected()) << bus_->lastError().message().toStdString();
        WizardJourney::SetUp();
    }

    void TearDown() override {
        WizardJourney::TearDown();
        if (HasFailure()) {
            QFile log(qEnvironmentVariable("HOMENET_NM_LOG"));
            if (log.open(QIODevice::ReadOnly)) {
                std::cerr << "--- NetworkManager's log:\n" << log.readAll().right(6000).toStdString() << '\n';
            }
        }
        bus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("orvane-test-networkmanager"));
    }

    // polkit's answer to NetworkManager's question whether this user may do `action`.
    static void Answer(const QString& action, const char* answer) {
        QFile file(qEnvironmentVariable("HOMENET_POLKIT_ANSWERS") + u'/' + action);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            << file.errorString().toStdString();
        file.write(answer);
    }

    // Install Device steps 1 to 3, the detection, which must end on the DHCP message, and its OK.
    void OkOnTheDhcpMessage() {
        RunDetection();
        ASSERT_EQ(Session().ErrorCode, ErrorId::DhcpServerFound);
        ASSERT_TRUE(MessageShown("ERRIDDHCP"));
        Click(windows_.ErrMsgForm->OKBBtn);
    }

    std::optional<QList<QVariant>> Call(const QString& path, const QString& interface, const QString& method,
                                        const QList<QVariant>& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus_->call(message, QDBus::Block, CallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            return std::nullopt;
        }
        return reply.arguments();
    }

    std::optional<QVariant> Property(const QString& path, const QString& interface, const QString& name) {
        const auto reply = Call(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                QStringLiteral("Get"), {interface, name});
        if (!reply || reply->size() != 1) {
            return std::nullopt;
        }
        return reply->at(0).value<QDBusVariant>().variant();
    }

    // The object path and the settings of the profile named `id`, as NetworkManager holds it now.
    std::optional<std::pair<QString, ConnectionSettings>> Profile(const QString& id) {
        const auto list = Call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                               QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                               QStringLiteral("ListConnections"));
        if (!list || list->isEmpty()) {
            return std::nullopt;
        }
        QList<QDBusObjectPath> paths;
        list->at(0).value<QDBusArgument>() >> paths;
        for (const QDBusObjectPath& path : paths) {
            const auto reply =
                Call(path.path(), QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
                     QStringLiteral("GetSettings"));
            const auto settings =
                reply && !reply->isEmpty() ? DecodeConnectionSettings(reply->at(0)) : std::nullopt;
            if (settings &&
                SettingText(*settings, QStringLiteral("connection"), QStringLiteral("id")) == id) {
                return std::make_pair(path.path(), *settings);
            }
        }
        return std::nullopt;
    }

    // What NetworkManager's own DHCP client holds for pc's adapter: the lease's options by name.
    QVariantMap DhcpOptions() {
        const auto device = Call(QStringLiteral("/org/freedesktop/NetworkManager"), Service,
                                 QStringLiteral("GetDeviceByIpIface"), {net_.PcInterface()});
        if (!device || device->isEmpty()) {
            return {};
        }
        const auto config =
            Property(device->at(0).value<QDBusObjectPath>().path(),
                     QStringLiteral("org.freedesktop.NetworkManager.Device"), QStringLiteral("Dhcp4Config"));
        if (!config) {
            return {};
        }
        const auto options =
            Property(config->value<QDBusObjectPath>().path(),
                     QStringLiteral("org.freedesktop.NetworkManager.DHCP4Config"), QStringLiteral("Options"));
        return options ? qdbus_cast<QVariantMap>(*options) : QVariantMap();
    }

    // The calls of `member` on NetworkManager that went over the bus so far.
    std::vector<BusMessage> CallsOf(const std::vector<BusMessage>& traffic, const char* member) {
        std::vector<BusMessage> calls;
        for (const BusMessage& call : BusCapture::Calls(traffic, QString::fromLatin1(member))) {
            if (call.Destination == Service) {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // Everything on the bus so far.
    std::vector<BusMessage> Traffic() {
        auto messages = capture_.MessagesUntilNow();
        EXPECT_TRUE(messages.has_value()) << capture_.Problem().toStdString();
        return messages.value_or(std::vector<BusMessage>());
    }

    // The one call of `member` went with interactive authorization allowed; the name of its error
    // answer, empty for a plain return.
    testing::AssertionResult OneInteractiveCall(const std::vector<BusMessage>& traffic, const char* member,
                                                QString& errorName) {
        const std::vector<BusMessage> calls = CallsOf(traffic, member);
        if (calls.size() != 1) {
            return testing::AssertionFailure() << calls.size() << " calls of " << member << " instead of one";
        }
        if (!calls[0].AllowsInteractiveAuthorization) {
            return testing::AssertionFailure()
                   << member << " did not allow NetworkManager to ask for a password";
        }
        const auto answer = BusCapture::AnswerTo(traffic, calls[0]);
        if (!answer) {
            return testing::AssertionFailure() << member << " was never answered";
        }
        errorName = answer->ErrorName;
        return testing::AssertionSuccess();
    }

    std::optional<QDBusConnection> bus_;
    BusCapture capture_;
};

TEST_F(RealNetworkManager, OkOnTheDhcpMessageSwitchesTheProfileAndTheDaemonLeasesAnAddress) {
    Answer(ModifySystem, "yes");
    Answer(NetworkControl, "yes");
    const auto before = Profile(FixedProfile);
    ASSERT_TRUE(before);
    ASSERT_EQ(SettingText(before->second, QStringLiteral("ipv4"), QStringLiteral("method")),
              QStringLiteral("manual"));

    OkOnTheDhcpMessage();

    // The detection ran again, now on an address from the router's DHCP server, and went on.
    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL) << "error code " << Session().ErrorCode;
    EXPECT_TRUE(NoMessageShown());
    const QVariantMap lease = DhcpOptions();
    EXPECT_EQ(lease.value(QStringLiteral("dhcp_server_identifier")).toString(), net_.RouterAddress());
    EXPECT_EQ(lease.value(QStringLiteral("ip_address")).toString().toStdString(),
              DottedQuadText(Session().PcAddress));
    EXPECT_EQ(PcAddresses(),
              QStringList{lease.value(QStringLiteral("ip_address")).toString() + QStringLiteral("/24")});

    // The stored profile itself is automatic now, without its fixed address.
    const auto after = Profile(FixedProfile);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->first, before->first);
    EXPECT_EQ(SettingText(after->second, QStringLiteral("ipv4"), QStringLiteral("method")),
              QStringLiteral("auto"));
    EXPECT_TRUE(qdbus_cast<QVariantList>(
                    after->second.value(QStringLiteral("ipv4")).value(QStringLiteral("address-data")))
                    .isEmpty());

    // One change and one activation, each allowed to wait for a password and answered; no secret was
    // asked for.
    const std::vector<BusMessage> traffic = Traffic();
    QString error;
    EXPECT_TRUE(OneInteractiveCall(traffic, "Update", error));
    EXPECT_EQ(error, QString());
    EXPECT_TRUE(OneInteractiveCall(traffic, "ActivateConnection", error));
    EXPECT_EQ(error, QString());
    EXPECT_EQ(CallsOf(traffic, "Update").front().Path, before->first);
    EXPECT_TRUE(BusCapture::Calls(traffic, QStringLiteral("GetSecrets")).empty());
}

TEST_F(RealNetworkManager, FormsAreFilledFromTheProfilesWithoutASecretBeingRead) {
    Answer(ModifySystem, "yes");
    Answer(NetworkControl, "yes");
    OkOnTheDhcpMessage();
    ASSERT_EQ(FrontPage(Form()), Form().InternetSettingPL) << "error code " << Session().ErrorCode;
    TMainForm& form = Form();

    Click(form.ISSelectPPPoELbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    EXPECT_EQ(form.PPPoEUsernameEB->text(), QStringLiteral("alice@isp"));
    EXPECT_EQ(form.ISWANPPPoEServiceEB->text(), QStringLiteral("ISP-A"));
    EXPECT_TRUE(form.PPPoEPasswordEB->text().isEmpty());

    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 1);
    Click(form.ISSelectOtherLbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    Click(form.ISSelectPPTPLbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 3);
    EXPECT_EQ(form.ISWANPPTPAccountEB->text(), QStringLiteral("bob"));
    EXPECT_TRUE(form.ISWANPPTPPasswordEB->text().isEmpty());

    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    Click(form.ISSelectL2TPLbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 3);
    EXPECT_EQ(form.ISWANL2TPAccountEB->text(), QStringLiteral("carol"));
    EXPECT_EQ(form.ISWANL2TPServerIPEB->text(), QStringLiteral("vpn.example"));
    EXPECT_TRUE(form.ISWANL2TPPasswordEB->text().isEmpty());

    // The profiles were read (each has a stored password), but no one ever asked for a secret.
    const std::vector<BusMessage> traffic = Traffic();
    EXPECT_FALSE(CallsOf(traffic, "GetSettings").empty());
    EXPECT_TRUE(BusCapture::Calls(traffic, QStringLiteral("GetSecrets")).empty());
}

struct Refusal {
    const char* Name;
    // polkit's answers for the change of a system profile and for the activation.
    const char* Modify;
    const char* Control;
    // The call that NetworkManager refused, with its error.
    const char* RefusedCall;
    const char* Error;
    bool ProfileChanged;
};

void PrintTo(const Refusal& row, std::ostream* out) {
    *out << row.Name;
}

class RefusedSwitch : public RealNetworkManager, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSwitch, TheMessageSaysSoAndNothingIsAskedAgain) {
    const Refusal& row = GetParam();
    Answer(ModifySystem, row.Modify);
    Answer(NetworkControl, row.Control);

    OkOnTheDhcpMessage();

    EXPECT_EQ(Session().ErrorCode, ErrorId::DhcpSwitchDenied);
    EXPECT_TRUE(MessageShown("ERRIDDHCPDENIED"));
    EXPECT_EQ(FrontPage(Form()), Form().InstallDevicePL);
    EXPECT_EQ(Session().InstallDeviceStep, 4);
    // The PC keeps the address it had, and the profile is as NetworkManager left it.
    EXPECT_EQ(PcAddresses(), QStringList{net_.PcAddress() + QStringLiteral("/24")});
    const auto profile = Profile(FixedProfile);
    ASSERT_TRUE(profile);
    EXPECT_EQ(SettingText(profile->second, QStringLiteral("ipv4"), QStringLiteral("method")),
              row.ProfileChanged ? QStringLiteral("auto") : QStringLiteral("manual"));

    std::vector<BusMessage> traffic = Traffic();
    QString error;
    EXPECT_TRUE(OneInteractiveCall(traffic, row.RefusedCall, error));
    EXPECT_EQ(error, QString::fromLatin1(row.Error));
    EXPECT_EQ(CallsOf(traffic, "ActivateConnection").size(), row.ProfileChanged ? 1u : 0u);
    // The record for the support line says what was refused.
    const auto& steps = CurrentRunRecord().Steps();
    ASSERT_FALSE(steps.empty());
    EXPECT_NE(steps.back().Concluded.find(row.Error), std::string::npos) << steps.back().Concluded;

    // Its OK only closes the message: the detection does not run again and nothing is asked again.
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_TRUE(NoMessageShown());
    EXPECT_TRUE(Form().isEnabled());
    EXPECT_EQ(Session().InstallDeviceStep, 4);
    EXPECT_FALSE(Form().InstallDeviceNextBtnIB->isEnabled());
    traffic = Traffic();
    EXPECT_EQ(CallsOf(traffic, "Update").size(), 1u);
    EXPECT_EQ(CallsOf(traffic, "ActivateConnection").size(), row.ProfileChanged ? 1u : 0u);
    EXPECT_TRUE(BusCapture::Calls(traffic, QStringLiteral("GetSecrets")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Polkit, RefusedSwitch,
    testing::Values(
        // The change needs an administrator's password, and no agent is there to ask for it.
        Refusal{"ChangeNeedsAnAdministrator", "auth", "yes", "Update",
                "org.freedesktop.NetworkManager.Settings.PermissionDenied", false},
        Refusal{"ActivationRefused", "yes", "no", "ActivateConnection",
                "org.freedesktop.NetworkManager.PermissionDenied", true}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
