// The message dialog through the real windows in the simulated home network, where the detection and
// the status check that its OK runs again find the router in rtr: for every error code its picture,
// its extra controls and what OK and the close cross do; the password box of the password message.
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <vector>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;

// Which step OK runs again.
enum class Next { Nothing, Detection, StatusCheck, ConnectionType };

struct MessageRow {
    ErrorId Code;
    const char* Picture;
    bool PasswordControls;
    Next FollowUp;
};

void PrintTo(const MessageRow& value, std::ostream* os) {
    *os << "code " << value.Code;
}

constexpr int Untouched = 7;

class MessageDialog : public homenet::WizardJourney {
protected:
    void SetUp() override {
        WizardJourney::SetUp();
        // The switch to DHCP of code 10010 must not reach a NetworkManager of this machine.
        previousBus_ = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        hadBus_ = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-bus");
        // Steps that no follow-up sets, so that any change shows.
        SessionState& session = Session();
        session.InstallDeviceStep = Untouched;
        session.InternetSettingStep = Untouched;
        session.NetworkStatusStep = Untouched;
        session.AdminPassword = "before";
    }
    void TearDown() override {
        if (hadBus_) {
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousBus_);
        } else {
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        }
        WizardJourney::TearDown();
    }

    TErrMsgForm& Dialog() { return *windows_.ErrMsgForm; }

    void ShowMessage(ErrorId code) {
        Session().ErrorCode = code;
        Dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
        ASSERT_FALSE(Form().isEnabled());
    }

    void ExpectClosed() {
        EXPECT_FALSE(Dialog().isVisible());
        EXPECT_TRUE(Form().isEnabled());
    }

    // The three step counters, and the page in front.
    void ExpectSteps(int installDevice, int internetSetting, int networkStatus, QWidget* front) {
        EXPECT_EQ(Session().InstallDeviceStep, installDevice);
        EXPECT_EQ(Session().InternetSettingStep, internetSetting);
        EXPECT_EQ(Session().NetworkStatusStep, networkStatus);
        EXPECT_EQ(FrontPage(Form()), front);
    }

    QByteArray previousBus_;
    bool hadBus_ = false;
};

class MessageRows : public MessageDialog, public testing::WithParamInterface<MessageRow> {};

TEST_P(MessageRows, ShowItsPictureAndOkRunsItsFollowUp) {
    const MessageRow& row = GetParam();
    TMainForm& form = Form();
    // A detection that OK runs again finds no router: it ends on step 4 with its own message.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault udp-silent")}));
    ShowMessage(row.Code);
    EXPECT_TRUE(Shows(Dialog().MsgIB, QLatin1StringView(row.Picture)));
    EXPECT_EQ(Dialog().InputEB->isVisible(), row.PasswordControls);
    EXPECT_EQ(Dialog().RBMsgLbl->isVisible(), row.PasswordControls);

    // The close cross only closes.
    Click(Dialog().CaptionXIB);
    ExpectClosed();
    ExpectSteps(Untouched, Untouched, Untouched, form.InstallDevicePL);
    EXPECT_EQ(Session().ErrorCode, row.Code);
    EXPECT_EQ(Session().AdminPassword, "before");
    EXPECT_TRUE(RouterDatagrams().empty());

    ShowMessage(row.Code);
    Click(Dialog().OKBBtn);
    switch (row.FollowUp) {
    case Next::Nothing:
        ExpectClosed();
        ExpectSteps(Untouched, Untouched, Untouched, form.InstallDevicePL);
        break;
    case Next::Detection:
        // The detection ran again: the router was asked and did not answer, and that is told.
        ExpectSteps(4, Untouched, Untouched, form.InstallDevicePL);
        EXPECT_EQ(RouterDatagrams().size(), 1u);
        EXPECT_EQ(Session().ErrorCode, ErrorId::NoAddress);
        EXPECT_TRUE(MessageShown("ERRIDLAN"));
        break;
    case Next::StatusCheck:
        // The check ran again: no router was found in this run, so the router cannot be read, and
        // that is told with the cross of the LAN side.
        ExpectSteps(Untouched, Untouched, 1, form.InstallDevicePL);
        EXPECT_TRUE(form.NetworkStatusNextBtnIB->isVisible());
        EXPECT_EQ(Session().ErrorCode, ErrorId::StatusRouterSilent);
        EXPECT_TRUE(MessageShown("ERRIDLAN"));
        EXPECT_TRUE(form.NetworkStatusLANErrIB->isVisible());
        break;
    case Next::ConnectionType:
        ExpectClosed();
        ExpectSteps(Untouched, 1, Untouched, form.InternetSettingPL);
        EXPECT_TRUE(form.ISWANAllPL->isVisible());
        EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
        break;
    }
    if (row.FollowUp != Next::Detection) {
        EXPECT_TRUE(RouterDatagrams().empty());
    }
    // The password is taken from the box of its message only (left empty here).
    EXPECT_EQ(Session().AdminPassword, row.PasswordControls ? "" : "before");
}

INSTANTIATE_TEST_SUITE_P(
    ErrorCodes, MessageRows,
    testing::Values(MessageRow{ErrorId::NoAddress, "ERRIDLAN", false, Next::Detection},
                    MessageRow{ErrorId::DhcpServerFound, "ERRIDDHCP", false, Next::Detection},
                    MessageRow{ErrorId::DhcpServerFoundOldSystem, "ERRIDDHCP", false, Next::Nothing},
                    MessageRow{ErrorId::DhcpSwitchDenied, "ERRIDDHCPDENIED", false, Next::Nothing},
                    MessageRow{ErrorId::NoDhcpServer, "ERRIDLOGIN", false, Next::Nothing},
                    MessageRow{ErrorId::WrongPassword, "ERRIDPWD", true, Next::Detection},
                    MessageRow{ErrorId::DetectionWanDown, "ERRIDWAN", false, Next::Detection},
                    MessageRow{ErrorId::ForgottenPassword, "ERRIDRESET", false, Next::Nothing},
                    MessageRow{ErrorId::DetectionRouterSilent, "ERRIDLAN", false, Next::Detection},
                    MessageRow{ErrorId::SettingsNotTaken, "ERRIDLAN", false, Next::Nothing},
                    MessageRow{ErrorId::StatusRouterSilent, "ERRIDLAN", false, Next::StatusCheck},
                    MessageRow{ErrorId::RouterUnreachable, "ERRIDLAN", false, Next::StatusCheck},
                    MessageRow{ErrorId::StatusWanDown, "ERRIDWAN", false, Next::StatusCheck},
                    MessageRow{ErrorId::WanSettings, "ERRNSSETTING", false, Next::ConnectionType},
                    MessageRow{ErrorId::DnsServer, "ERRNSDNS", false, Next::ConnectionType},
                    MessageRow{ErrorId::Support, "ERRNSSUPPORT", false, Next::Nothing}),
    [](const auto& row) { return std::to_string(CodeNumber(row.param.Code)); });

// The password message as the detection shows it when the router refuses the password: what is typed
// into its box is what the router is asked with next.
class PasswordMessage : public homenet::WizardJourney {
protected:
    TErrMsgForm& Dialog() { return *windows_.ErrMsgForm; }

    // Back from Internet Setting step 1 runs the detection again, which the router answers with the
    // password message when it expects another password.
    void DetectionAgainWithRouterPassword(const QString& password) {
        ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("password ") + password}));
        ASSERT_EQ(FrontPage(Form()), Form().InternetSettingPL);
        Click(Form().InternetSettingBackBtnIB);
        ASSERT_TRUE(MessageShown("ERRIDPWD"));
    }

    // The detection logged in with the password last typed and went on to Internet Setting step 1.
    void ExpectLoggedIn() {
        EXPECT_TRUE(NoMessageShown());
        EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL);
        EXPECT_EQ(Session().InternetSettingStep, 1);
        const std::vector<QJsonObject> requests = RouterRequests();
        ASSERT_GE(requests.size(), 2u);
        // The refused login, then the login with the typed password and the rest of the detection.
        const auto login = std::find_if(requests.rbegin(), requests.rend(), [](const QJsonObject& request) {
            return request.value(QStringLiteral("path")).toString() == QStringLiteral("/");
        });
        ASSERT_NE(login, requests.rend());
        EXPECT_EQ(login->value(QStringLiteral("auth")).toString(), QStringLiteral("accepted"));
        ASSERT_NE(std::next(login), requests.rend());
        EXPECT_EQ(std::next(login)->value(QStringLiteral("auth")).toString(), QStringLiteral("rejected"));
    }
};

TEST_F(PasswordMessage, PasswordTypedWithBlanksIsSentTrimmedAndTheDetectionRunsAgain) {
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("password se cret")}));
    RunDetection();
    ASSERT_TRUE(MessageShown("ERRIDPWD"));
    QLineEdit& box = *Dialog().InputEB;
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_EQ(box.echoMode(), QLineEdit::Password);
    EXPECT_EQ(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box), '*');
    QTest::keyClicks(&box, QStringLiteral("  se cret "));
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("\u20ac"), Qt::NoModifier);
    QTest::keyClicks(&box, QStringLiteral(" "));
    EXPECT_EQ(box.text(), QStringLiteral("  se cret  ")) << "a character without an 8-bit form is not taken";
    // Enter presses OK: the router takes the password without the blanks around it.
    QTest::keyClick(&box, Qt::Key_Return);
    ExpectLoggedIn();
    EXPECT_EQ(Session().AdminPassword, "se cret");

    // Shown again the box is empty, and it takes at most 30 characters.
    ASSERT_NO_FATAL_FAILURE(DetectionAgainWithRouterPassword(QString(30, u'p')));
    EXPECT_TRUE(box.text().isEmpty());
    QTest::keyClicks(&box, QString(35, u'p'));
    EXPECT_EQ(box.text(), QString(30, u'p'));
    Click(Dialog().OKBBtn);
    ExpectLoggedIn();
    EXPECT_EQ(Session().AdminPassword, std::string(30, 'p'));

    // Closed by the cross, the password stays as it was and nothing runs again.
    ASSERT_NO_FATAL_FAILURE(DetectionAgainWithRouterPassword(QStringLiteral("other")));
    const std::size_t datagrams = RouterDatagrams().size();
    const std::size_t requests = RouterRequests().size();
    QTest::keyClicks(&box, QStringLiteral("other"));
    Click(Dialog().CaptionXIB);
    EXPECT_TRUE(NoMessageShown());
    EXPECT_EQ(Session().AdminPassword, std::string(30, 'p'));
    EXPECT_EQ(FrontPage(Form()), Form().InstallDevicePL);
    EXPECT_EQ(Session().InstallDeviceStep, 4);
    EXPECT_EQ(RouterDatagrams().size(), datagrams);
    EXPECT_EQ(RouterRequests().size(), requests);
}

} // namespace
