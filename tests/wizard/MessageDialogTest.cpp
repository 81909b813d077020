// The message dialog through the real windows, where OK runs nothing that reaches the network: a code
// without a row, and the link of the password message. The rows of every code and the password box,
// whose OK runs the detection or the status check again, are tested in the simulated home network.
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "support/WindowDriver.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;

constexpr int Untouched = 7;

class MessageDialog : public testsupport::WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // Steps that no follow-up sets, so that any change shows.
        SessionState& session = Session();
        session.InstallDeviceStep = Untouched;
        session.InternetSettingStep = Untouched;
        session.NetworkStatusStep = Untouched;
        session.AdminPassword = "before";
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
};

TEST_F(MessageDialog, ACodeWithoutARowKeepsThePictureAndOkOnlyCloses) {
    ShowMessage(ErrorId::Support);
    Click(Dialog().OKBBtn);
    for (const ErrorId code : {ErrorId::EntryRefused, ErrorId::ProxyUnreachable, ErrorId::None}) {
        SCOPED_TRACE(code);
        ShowMessage(code);
        EXPECT_TRUE(Shows(Dialog().MsgIB, QStringLiteral("ERRNSSUPPORT")));
        EXPECT_FALSE(Dialog().InputEB->isVisible());
        Click(Dialog().OKBBtn);
        ExpectClosed();
        ExpectSteps(Untouched, Untouched, Untouched, Form().InstallDevicePL);
    }
}

TEST_F(MessageDialog, TheLinkReplacesThePasswordMessageAndOkThenOnlyCloses) {
    ShowMessage(ErrorId::WrongPassword);
    QTest::keyClicks(Dialog().InputEB, QStringLiteral("typed"));
    Click(Dialog().RBMsgLbl);
    EXPECT_EQ(Session().ErrorCode, ErrorId::ForgottenPassword);
    EXPECT_TRUE(Shows(Dialog().MsgIB, QStringLiteral("ERRIDRESET")));
    EXPECT_FALSE(Dialog().InputEB->isVisible());
    EXPECT_FALSE(Dialog().RBMsgLbl->isVisible());
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_FALSE(Form().isEnabled());

    Click(Dialog().OKBBtn);
    ExpectClosed();
    ExpectSteps(Untouched, Untouched, Untouched, Form().InstallDevicePL);
    EXPECT_EQ(Session().AdminPassword, "before");

    // Under any other message the link does nothing.
    ShowMessage(ErrorId::NoAddress);
    Dialog().RBMsgLblClick();
    EXPECT_EQ(Session().ErrorCode, ErrorId::NoAddress);
    EXPECT_TRUE(Shows(Dialog().MsgIB, QStringLiteral("ERRIDLAN")));
}

} // namespace
