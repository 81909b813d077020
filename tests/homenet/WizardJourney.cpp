/*
 * Walks the wizard's real window through the simulated home network and reads back what the router
 * and the PC saw of it. A test usually goes from detection through the Internet Setting steps to
 * the send click, each stage checking the session's step before it goes on. What the wizard sent
 * is then taken from the router simulator's log, split into HTTP requests and datagrams. Fatal
 * assertions leave only the function they stand in, so callers wrap the walking methods in
 * ASSERT_NO_FATAL_FAILURE. The network is shared state that must be put back after each test.
 */
#include "WizardJourney.h"

#include "app/ProgramSettings.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "support/NeedsRoot.h"
#include "support/RouterSimulator.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTimer>

namespace homenet {

namespace {

// The folder is fixed when the tests are built, so the scripts are found from any working
// directory. The path ends in a slash, and callers append a bare file name.
QString ThisFolder() {
    return QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/homenet/");
}

} // namespace

WizardJourney::WizardJourney() = default;
WizardJourney::~WizardJourney() = default;

// A derived fixture must look at HasFatalFailure() and IsSkipped() after calling this, since a
// failed or skipped set-up returns here without stopping the caller.
void WizardJourney::SetUp() {
    if (NeedsRoot() && !testsupport::IsRoot()) {
        ORVANE_NEEDS_ROOT("the simulated home network is made of network namespaces");
    }
    ASSERT_TRUE(net_.Available()) << net_.Problem().toStdString();
    ASSERT_FALSE(net_.RouterSimLog().isEmpty()) << "the network has no router simulator";
    // The status check pings the internet's probe address: the probe host on the internet side of
    // this network, never a host outside it.
    Settings().InternetProbeAddress = net_.ProbeAddress().toStdString();
    testsupport::WizardTest::SetUp();
}

void WizardJourney::TearDown() {
    // The watch goes first: its callback reads the form and the session, and must not fire while
    // the base class takes the wizard down.
    statusCheckWatch_.reset();
    testsupport::WizardTest::TearDown();
    EXPECT_TRUE(net_.Restore()) << "the home network could not be put back as it was";
}

// Each click must have finished its step by the time it returns, as the next round expects the
// following number. The result of the third click is left to the caller, so tests that expect the
// detection to fail can use this too.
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

// The null means that there is no second page of choices, the empty list that no form has to be
// filled in, and the 0 that no key is typed.
SettingsChoice WizardJourney::DynamicIpWithoutSecurity() {
    return {&TMainForm::ISSelectDynamicLbl, nullptr, {}, 0, ""};
}

SettingsChoice WizardJourney::StaticIp(const char* address, const char* gateway, const char* dns1,
                                       const char* dns2) {
    return {&TMainForm::ISSelectStaticLbl,
            nullptr,
            {{&TMainForm::StaticIPEB, address},
             {&TMainForm::StaticMaskEB, "255.255.255.0"},
             {&TMainForm::StaticGatewayEB, gateway},
             {&TMainForm::StaticDNS1EB, dns1},
             {&TMainForm::StaticDNS2EB, dns2}},
            0,
            ""};
}

// The space, &, =, % have a meaning of their own in a URL query, so these entries reach the router
// unchanged only if they are escaped.
SettingsChoice WizardJourney::Pppoe() {
    return {&TMainForm::ISSelectPPPoELbl,
            nullptr,
            {{&TMainForm::PPPoEUsernameEB, "jane doe"}, {&TMainForm::PPPoEPasswordEB, "a&b=c d%e"}},
            0,
            ""};
}

void WizardJourney::WalkToStepFive(const SettingsChoice& choice) {
    TMainForm& form = Form();
    ASSERT_NO_FATAL_FAILURE(EnterInternetSetting());
    testsupport::Click(form.*choice.TypeChoice);
    testsupport::Click(form.InternetSettingNextBtnIB);
    // Only a type with a second page of choices passes through step 2.
    if (choice.OtherChoice != nullptr) {
        ASSERT_EQ(Session().InternetSettingStep, 2);
        testsupport::Click(form.*choice.OtherChoice);
        testsupport::Click(form.InternetSettingNextBtnIB);
    }
    for (const auto& [box, text] : choice.Entries) {
        ASSERT_TRUE((form.*box)->isVisible()) << (form.*box)->objectName().toStdString();
        testsupport::TypeInto(form.*box, QString::fromUtf8(text));
    }
    // Without entries the first Next has already led from step 1 to step 4, and one more click
    // here would leave the wireless form before it is filled in.
    if (!choice.Entries.empty()) {
        testsupport::Click(form.InternetSettingNextBtnIB);
    }
    ASSERT_EQ(Session().InternetSettingStep, 4) << "the form's entries were refused";

    testsupport::TypeInto(form.WLANSSIDEB, choice.WirelessName != nullptr
                                               ? QString::fromUtf8(choice.WirelessName)
                                               : WirelessName);
    // The choice comes before the key, because it shows the key box and sets its length limit.
    if (choice.Security != 0) {
        testsupport::PickEntry(form.WLANSecurityCB, choice.Security);
        testsupport::TypeInto(form.WLANKeyEB, QString::fromUtf8(choice.Key));
    }
    testsupport::Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 5) << "the wireless entries were refused";
}

// Gives the milliseconds from the click until the status page was first seen at its step 1, or
// nothing if it never was. The click returns only after the wizard's work, when the step may
// already be 2, so a timer looks every 5 ms while the click is still running. The time can
// therefore be a few milliseconds late.
std::optional<qint64> WizardJourney::ClickSend() {
    const auto statusPageShown = [this] {
        return testsupport::FrontPage(Form()) == Form().NetworkStatusPL && Session().NetworkStatusStep == 1;
    };
    QElapsedTimer clock;
    std::optional<qint64> reached;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (!reached && statusPageShown()) {
            reached = clock.elapsed();
        }
    });
    // A timer fires only from an event loop, so the clock is running before the first look.
    watch.start();
    clock.start();
    testsupport::Click(Form().InternetSettingNextBtnIB);
    return reached;
}

// To be called before ClickSend: the action runs once, from the event loop inside that click. A
// second call replaces the earlier action and its timer.
void WizardJourney::WhenStatusCheckBegins(std::function<void()> action) {
    statusCheckAction_ = std::move(action);
    statusCheckWatch_ = std::make_unique<QTimer>();
    statusCheckWatch_->setInterval(10);
    QObject::connect(statusCheckWatch_.get(), &QTimer::timeout, statusCheckWatch_.get(), [this] {
        if (statusCheckAction_ && testsupport::FrontPage(Form()) == Form().NetworkStatusPL &&
            Session().NetworkStatusStep == 1) {
            // The action is taken out and the timer stopped before it runs, so an action with an
            // event loop of its own is not started again. A moved-from std::function has no
            // defined content, hence the explicit null.
            const std::function<void()> run = std::move(statusCheckAction_);
            statusCheckAction_ = nullptr;
            statusCheckWatch_->stop();
            run();
        }
    });
    statusCheckWatch_->start();
}

// An entry without a "udp" field reads as false and counts as a request.
std::vector<QJsonObject> WizardJourney::RouterRequests() const {
    std::vector<QJsonObject> requests;
    for (QJsonObject& entry : net_.RouterSimLogEntries()) {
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
    for (QJsonObject& entry : net_.RouterSimLogEntries()) {
        if (entry.value(QStringLiteral("udp")).toBool()) {
            datagrams.push_back(std::move(entry));
        }
    }
    return datagrams;
}

std::vector<std::pair<QString, QString>> WizardJourney::Query(const QJsonObject& request) {
    return testsupport::RouterSimulator::Query(request);
}

// The -1 keeps a hidden bar apart from a visible one of width 0. A bar inside a hidden page counts
// as hidden too.
int WizardJourney::BarWidth(const QWidget* filledPart) {
    return filledPart->isVisible() ? filledPart->width() : -1;
}

// The dialog has to be visible, the main window disabled beneath it and the picture the expected
// one. The failure text tells which of these was missing.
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

// Old addresses go first, so that only the leased one can remain. The client stays in the
// foreground (-f), quits once it has a lease (-q) and fails if it gets none (-n), after five tries
// (-t) one second apart (-T). It leaves setting the address to the script given with -s.
bool WizardJourney::LeaseAddressFromDhcp() {
    const QString interfaceName = net_.PcInterface();
    if (!net_.FlushAddresses(Namespace::Pc, interfaceName)) {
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
                    QStringLiteral("show"), QStringLiteral("dev"), net_.PcInterface()});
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
