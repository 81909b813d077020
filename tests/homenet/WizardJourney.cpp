#include "WizardJourney.h"

#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "support/RouterSimulator.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace homenet {

namespace {

QString ThisFolder() {
    return QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/homenet/");
}

} // namespace

void WizardJourney::SetUp() {
    ASSERT_TRUE(net.Available()) << net.Problem().toStdString();
    ASSERT_FALSE(net.RouterSimLog().isEmpty()) << "the network has no router simulator";
    testsupport::WizardTest::SetUp();
}

void WizardJourney::TearDown() {
    testsupport::WizardTest::TearDown();
    EXPECT_TRUE(net.Restore()) << "the home network could not be put back as it was";
}

void WizardJourney::RunDetection() {
    for (int step = 1; step <= 3; ++step) {
        ASSERT_EQ(Session().InstallDeviceStep, step);
        testsupport::Click(Form().InstallDeviceNextBtnIB);
    }
}

void WizardJourney::EnterInternetSetting() {
    RunDetection();
    ASSERT_EQ(testsupport::FrontPage(Form()), Form().InternetSettingPL)
        << "the detection did not hand over; error code " << Session().ErrorCode;
    ASSERT_EQ(Session().InternetSettingStep, 1);
}

std::vector<QJsonObject> WizardJourney::RouterRequests() const {
    std::vector<QJsonObject> requests;
    for (QJsonObject& entry : net.RouterSimLogEntries()) {
        if (!entry.value(QStringLiteral("udp")).toBool()) {
            requests.push_back(std::move(entry));
        }
    }
    return requests;
}

QStringList WizardJourney::RequestedPaths() const {
    QStringList paths;
    for (const QJsonObject& request : RouterRequests()) {
        paths.append(request.value(QStringLiteral("path")).toString());
    }
    return paths;
}

std::vector<QJsonObject> WizardJourney::RouterDatagrams() const {
    std::vector<QJsonObject> datagrams;
    for (QJsonObject& entry : net.RouterSimLogEntries()) {
        if (entry.value(QStringLiteral("udp")).toBool()) {
            datagrams.push_back(std::move(entry));
        }
    }
    return datagrams;
}

std::vector<std::pair<QString, QString>> WizardJourney::Query(const QJsonObject& request) {
    return testsupport::RouterSimulator::Query(request);
}

int WizardJourney::BarWidth(const QWidget* filledPart) {
    return filledPart->isVisible() ? filledPart->width() : -1;
}

testing::AssertionResult WizardJourney::MessageShown(const char* picture) {
    TErrMsgForm& dialog = *windows_.ErrMsgForm;
    if (!dialog.isVisible()) {
        return testing::AssertionFailure()
               << "no message dialog is shown (error code " << Session().ErrorCode << ")";
    }
    if (Form().isEnabled()) {
        return testing::AssertionFailure() << "the main window is enabled under the message";
    }
    return testsupport::Shows(dialog.MsgIB, QLatin1StringView(picture));
}

testing::AssertionResult WizardJourney::NoMessageShown() {
    if (windows_.ErrMsgForm->isVisible()) {
        return testing::AssertionFailure()
               << "a message dialog is shown (error code " << Session().ErrorCode << ")";
    }
    return testing::AssertionSuccess();
}

bool WizardJourney::LeaseAddressFromDhcp() {
    const QString interfaceName = net.PcInterface();
    if (!net.FlushAddresses(Namespace::Pc, interfaceName)) {
        return false;
    }
    // The test runs inside pc: the client runs there too.
    return RunCommand({QStringLiteral("busybox"), QStringLiteral("udhcpc"), QStringLiteral("-i"),
                       interfaceName, QStringLiteral("-s"), DhcpEventScript(), QStringLiteral("-f"),
                       QStringLiteral("-q"), QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("5"),
                       QStringLiteral("-T"), QStringLiteral("1")})
        .Succeeded();
}

QStringList WizardJourney::PcAddresses() const {
    const CommandResult result =
        RunCommand({QStringLiteral("ip"), QStringLiteral("-j"), QStringLiteral("-4"), QStringLiteral("addr"),
                    QStringLiteral("show"), QStringLiteral("dev"), net.PcInterface()});
    QStringList addresses;
    for (const QJsonValue link : QJsonDocument::fromJson(result.Output).array()) {
        for (const QJsonValue info : link.toObject().value(QStringLiteral("addr_info")).toArray()) {
            const QJsonObject address = info.toObject();
            addresses.append(QStringLiteral("%1/%2").arg(
                address.value(QStringLiteral("local")).toString(),
                QString::number(address.value(QStringLiteral("prefixlen")).toInt())));
        }
    }
    return addresses;
}

QString WizardJourney::ActivationScript() {
    return ThisFolder() + QStringLiteral("dhcp-activation.sh");
}

QString WizardJourney::DhcpEventScript() {
    return ThisFolder() + QStringLiteral("udhcpc-event.sh");
}

} // namespace homenet
