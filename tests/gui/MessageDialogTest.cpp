// The message dialog through the real windows: for every error code its picture, its extra controls
// and what OK and the close cross do; the password box and the link of the password message.
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "support/WindowDriver.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;

// Which step OK runs again.
enum class Next { Nothing, Detection, StatusCheck, ConnectionType };

// What one error code is expected to show and do. The parameterized test below reads the whole
// expectation from the row.
struct MessageRow {
    int code;
    const char* picture;
    // The password box and the link are shown or hidden together.
    bool passwordControls;
    Next next;
};

void PrintTo(const MessageRow& value, std::ostream* os) {
    *os << "code " << value.code;
}

// Differs from the steps the follow-ups set, 1 and 4, so a counter still at 7 was not written.
constexpr int Untouched = 7;

// Shows the dialog over the real main form, with marker values in the session that reveal any
// field a button changes.
class MessageDialog : public testsupport::WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // The switch to DHCP of code 10010 must not reach a NetworkManager of this machine.
        previousBus_ = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
        // qgetenv gives an empty value both for an empty variable and for one that is not set.
        // This flag tells them apart, so TearDown can restore either state.
        hadBus_ = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
        // No socket exists at this path, so a connection to the system bus fails.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-test-bus");
        // Steps that no follow-up sets, so that any change shows.
        SessionState& session = Session();
        session.InstallDeviceStep = Untouched;
        session.InternetSettingStep = Untouched;
        session.NetworkStatusStep = Untouched;
        // A marker as well: the password still reads "before" unless OK stored the box.
        session.AdminPassword = "before";
    }
    // Puts the environment back for the tests that follow in the same process, removing the
    // variable if it was not there before.
    void TearDown() override {
        if (hadBus_) {
            qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousBus_);
        } else {
            qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        }
        WizardTest::TearDown();
    }

    TErrMsgForm& Dialog() { return *windows_.ErrMsgForm; }

    // The code is set first because the dialog chooses its picture and controls from it when
    // shown. While the dialog is open the main form must be disabled, and ExpectClosed checks that
    // it is enabled again.
    void ShowMessage(int code) {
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

// A class of its own, because a fixture with a parameter cannot serve the TEST_F tests below,
// which use MessageDialog directly.
class MessageRows : public MessageDialog, public testing::WithParamInterface<MessageRow> {};

// Shows each message twice, first closed by the cross and then by OK. The first pass must leave
// the session untouched, so that any change seen after the second comes from OK.
TEST_P(MessageRows, ShowItsPictureAndOkRunsItsFollowUp) {
    const MessageRow& row = GetParam();
    TMainForm& form = Form();
    ShowMessage(row.code);
    EXPECT_TRUE(Shows(Dialog().MsgIB, QLatin1StringView(row.picture)));
    EXPECT_EQ(Dialog().InputEB->isVisible(), row.passwordControls);
    EXPECT_EQ(Dialog().RBMsgLbl->isVisible(), row.passwordControls);

    // The close cross only closes.
    Click(Dialog().CaptionXIB);
    ExpectClosed();
    ExpectSteps(Untouched, Untouched, Untouched, form.InstallDevicePL);
    // The cross does not clear the code either.
    EXPECT_EQ(Session().ErrorCode, row.code);
    EXPECT_EQ(Session().AdminPassword, "before");

    ShowMessage(row.code);
    Click(Dialog().OKBBtn);
    ExpectClosed();
    // At most one counter moves in each case, and the other two must still hold 7.
    switch (row.next) {
    case Next::Nothing:
        ExpectSteps(Untouched, Untouched, Untouched, form.InstallDevicePL);
        break;
    case Next::Detection:
        // Detection runs from step 4 of Install Device, whose page stays in front.
        ExpectSteps(4, Untouched, Untouched, form.InstallDevicePL);
        break;
    case Next::StatusCheck:
        // The status check starts at its step 1, but the front page does not change.
        ExpectSteps(Untouched, Untouched, 1, form.InstallDevicePL);
        EXPECT_TRUE(form.NetworkStatusNextBtnIB->isVisible());
        break;
    case Next::ConnectionType:
        // The only follow-up that brings another page to the front: Internet Setting at step 1,
        // with the choice of connection type.
        ExpectSteps(Untouched, 1, Untouched, form.InternetSettingPL);
        EXPECT_TRUE(form.ISWANAllPL->isVisible());
        EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
        break;
    }
    // The password is taken from the box of its message only (left empty here).
    EXPECT_EQ(Session().AdminPassword, row.passwordControls ? "" : "before");
}

// The picture does not decide the follow-up: 10010 and 10011 share ERRIDDHCP, yet only 10010 runs
// the detection, and ERRIDLAN appears with three different outcomes. 10030 is the only row with
// the password controls. Each code also names its test, so a code may appear only once.
INSTANTIATE_TEST_SUITE_P(ErrorCodes, MessageRows,
                         testing::Values(MessageRow{10000, "ERRIDLAN", false, Next::Detection},
                                         MessageRow{10010, "ERRIDDHCP", false, Next::Detection},
                                         MessageRow{10011, "ERRIDDHCP", false, Next::Nothing},
                                         MessageRow{10020, "ERRIDLOGIN", false, Next::Nothing},
                                         MessageRow{10030, "ERRIDPWD", true, Next::Detection},
                                         MessageRow{10040, "ERRIDWAN", false, Next::Detection},
                                         MessageRow{10050, "ERRIDRESET", false, Next::Nothing},
                                         MessageRow{10090, "ERRIDLAN", false, Next::Detection},
                                         MessageRow{11010, "ERRIDLAN", false, Next::Nothing},
                                         MessageRow{12000, "ERRIDLAN", false, Next::StatusCheck},
                                         MessageRow{12010, "ERRIDLAN", false, Next::StatusCheck},
                                         MessageRow{12020, "ERRIDWAN", false, Next::StatusCheck},
                                         MessageRow{12030, "ERRNSSETTING", false, Next::ConnectionType},
                                         MessageRow{12031, "ERRNSDNS", false, Next::ConnectionType},
                                         MessageRow{12090, "ERRNSSUPPORT", false, Next::Nothing}),
                         [](const auto& row) { return std::to_string(row.param.code); });

// The message for 12090 is shown first to put a known picture, ERRNSSUPPORT, in the dialog. The
// codes after it have no row, so that picture must remain.
TEST_F(MessageDialog, ACodeWithoutARowKeepsThePictureAndOkOnlyCloses) {
    ShowMessage(12090);
    Click(Dialog().OKBBtn);
    for (const int code : {11000, 12032, 0}) {
        SCOPED_TRACE(code);
        ShowMessage(code);
        EXPECT_TRUE(Shows(Dialog().MsgIB, QStringLiteral("ERRNSSUPPORT")));
        EXPECT_FALSE(Dialog().InputEB->isVisible());
        Click(Dialog().OKBBtn);
        ExpectClosed();
        ExpectSteps(Untouched, Untouched, Untouched, Form().InstallDevicePL);
    }
}

// Follows one dialog through three showings: OK by the Enter key, OK by click at the length limit,
// and the cross.
TEST_F(MessageDialog, PasswordTypedWithBlanksIsStoredTrimmedAndTheDetectionRunsAgain) {
    ShowMessage(10030);
    QLineEdit& box = *Dialog().InputEB;
    EXPECT_TRUE(box.text().isEmpty());
    EXPECT_EQ(box.echoMode(), QLineEdit::Password);
    EXPECT_EQ(box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box), '*');
    QTest::keyClicks(&box, QStringLiteral("  se cret "));
    // Sent as a key event with its own text, because keyClicks goes through 8-bit characters and
    // the euro sign has no Latin-1 form.
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QStringLiteral("\u20ac"), Qt::NoModifier);
    QTest::keyClicks(&box, QStringLiteral(" "));
    EXPECT_EQ(box.text(), QStringLiteral("  se cret  ")) << "a character without an 8-bit form is not taken";
    // Enter presses OK.
    QTest::keyClick(&box, Qt::Key_Return);
    ExpectClosed();
    // Only the outer blanks are cut: "  se cret  " is stored as "se cret", with the inner one
    // kept.
    EXPECT_EQ(Session().AdminPassword, "se cret");
    EXPECT_EQ(Session().InstallDeviceStep, 4);

    // Shown again the box is empty, and it takes at most 30 characters.
    ShowMessage(10030);
    EXPECT_TRUE(box.text().isEmpty());
    // Of the 35 characters typed the last 5 are dropped, and the first 30 stay.
    QTest::keyClicks(&box, QString(35, u'p'));
    EXPECT_EQ(box.text(), QString(30, u'p'));
    Click(Dialog().OKBBtn);
    EXPECT_EQ(Session().AdminPassword, std::string(30, 'p'));

    // Closed by the cross, the password stays as it was.
    ShowMessage(10030);
    QTest::keyClicks(&box, QStringLiteral("other"));
    Click(Dialog().CaptionXIB);
    // The stored value is still that of the previous showing, not "other" and not empty.
    EXPECT_EQ(Session().AdminPassword, std::string(30, 'p'));
}

// The link turns the open dialog from message 10030 into 10050 without closing it, so the main
// form stays disabled in between.
TEST_F(MessageDialog, TheLinkReplacesThePasswordMessageAndOkThenOnlyCloses) {
    ShowMessage(10030);
    QTest::keyClicks(Dialog().InputEB, QStringLiteral("typed"));
    Click(Dialog().RBMsgLbl);
    EXPECT_EQ(Session().ErrorCode, 10050);
    EXPECT_TRUE(Shows(Dialog().MsgIB, QStringLiteral("ERRIDRESET")));
    EXPECT_FALSE(Dialog().InputEB->isVisible());
    EXPECT_FALSE(Dialog().RBMsgLbl->isVisible());
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_FALSE(Form().isEnabled());

    // OK now acts by the new code, 10050, which has no follow-up. The text typed before the link
    // was clicked is therefore not stored.
    Click(Dialog().OKBBtn);
    ExpectClosed();
    ExpectSteps(Untouched, Untouched, Untouched, Form().InstallDevicePL);
    EXPECT_EQ(Session().AdminPassword, "before");

    // Under any other message the link does nothing.
    ShowMessage(10000);
    // The handler is called directly because the label is hidden under this message and cannot be
    // clicked.
    Dialog().RBMsgLblClick();
    EXPECT_EQ(Session().ErrorCode, 10000);
    EXPECT_TRUE(Shows(Dialog().MsgIB, QStringLiteral("ERRIDLAN")));
}

} // namespace
