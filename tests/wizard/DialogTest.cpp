/*
 * Drives the message dialog and the proxy dialog through real window events and checks how they
 * lock the main form. What the two share, such as size, caption, closing and dragging, runs once
 * per dialog through their base type, with the test parameter choosing the window. Showing a
 * dialog disables the main form, and closing it enables the form again. The proxy tests put an
 * address and a step into the session before the dialog is shown, then look at what the follow-up
 * recorded.
 */
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "support/WindowDriver.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using testsupport::DesignPicture;

class Dialogs : public testsupport::WizardTest, public testing::WithParamInterface<int> {
protected:
    // Parameter 0 gives the message dialog, any other value the proxy dialog. The pointer is
    // borrowed: windows_ keeps the ownership.
    TWizardDialog* Dialog() {
        if (GetParam() == 0) {
            return windows_.ErrMsgForm.get();
        }
        return windows_.ProxySettingDlg.get();
    }
    // A failed ASSERT leaves this helper but not the test that called it. The wait matters to
    // tests that send events through windowHandle(), which needs the native window that showing
    // creates.
    void ShowDialog() {
        Dialog()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog()));
    }
};

TEST_P(Dialogs, HaveTheirDesign) {
    TWizardDialog* dialog = Dialog();
    EXPECT_EQ(dialog->size(), QSize(498, 196));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog->ClientIB->Picture(), DesignPicture(QStringLiteral("ClientIB")));
    EXPECT_EQ(dialog->CaptionIB->Picture(), DesignPicture(QStringLiteral("CaptionIB")));
    EXPECT_EQ(dialog->CaptionXIB->Picture(), DesignPicture(QStringLiteral("CaptionXIB")));
    EXPECT_EQ(dialog->CaptionXIB->geometry(), QRect(476, 4, 18, 17));
    EXPECT_EQ(dialog->MsgIB->pos(), QPoint(65, 24));
    // A disabled picture control lets the mouse through to what lies beneath it, so the message
    // area does not take presses for itself.
    EXPECT_FALSE(dialog->MsgIB->isEnabled());
    EXPECT_TRUE(dialog->MsgIB->AutoSize());
    EXPECT_TRUE(dialog->MsgIB->Transparent());
    EXPECT_EQ(dialog->OKBBtn->geometry(), QRect(200, 155, 97, 28));
    EXPECT_EQ(dialog->OKBBtn->text().toStdString(), "&OK");
    EXPECT_TRUE(dialog->OKBBtn->isDefault());
}

TEST_P(Dialogs, ShowingDisablesTheMainWindowAndTheCloseCrossEnablesItAgain) {
    ShowDialog();
    EXPECT_FALSE(Form().isEnabled());
    testsupport::Click(Dialog()->CaptionXIB);
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_TRUE(Form().isEnabled());
}

TEST_P(Dialogs, ClosedAnyOtherWayTheMainWindowIsEnabledToo) {
    ShowDialog();
    // close() bypasses the cross, so enabling the main form cannot hang on the cross's click
    // alone.
    Dialog()->close();
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_TRUE(Form().isEnabled());
}

// A dialog's Escape rejects and hides it: this one's does not. The key is typed as a user's arrives:
// at the dialog's window, then at the control with the focus (the OK button), from which it goes up
// to the dialog.
TEST_P(Dialogs, EscapeDoesNotCloseTheDialog) {
    ShowDialog();
    Dialog()->activateWindow();
    // While no window is active QApplication::focusWidget() is null, and the key would have no
    // focused control to start from.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    Dialog()->OKBBtn->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Dialog()->OKBBtn);
    QTest::keyClick(Dialog()->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_FALSE(Form().isEnabled()) << "the dialog let go of the main window";
}

TEST_P(Dialogs, DraggingTheCaptionBarMovesTheDialogWithTheCursor) {
    ShowDialog();
    TWizardDialog* dialog = Dialog();
    QWindow* window = dialog->windowHandle();
    const QPoint start = dialog->pos();

    // Without a pressed button nothing moves.
    QTest::mouseMove(window, QPoint(100, 10));
    QTest::mouseMove(window, QPoint(150, 15));
    EXPECT_EQ(dialog->pos(), start);

    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(window, QPoint(130, 22));
    // Pressed at (100, 10) and moved to (130, 22), the cursor has gone (30, 12), and the dialog
    // must have gone exactly as far.
    EXPECT_EQ(dialog->pos(), start + QPoint(30, 12));
    // Positions count from the window's corner. The window has followed the cursor by (30, 12), so
    // the cursor at (130, 22) is now at (100, 10) again: the release happens without a further
    // move.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_FALSE(dialog->Dragging);

    const QPoint dropped = dialog->pos();
    QTest::mouseMove(window, QPoint(50, 5));
    EXPECT_EQ(dialog->pos(), dropped);
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, Dialogs, testing::Values(0, 1));

class DialogControls : public testsupport::WizardTest {};

TEST_F(DialogControls, MessageDialogHasAHiddenPasswordBoxAndLinkArea) {
    const TErrMsgForm& dialog = *windows_.ErrMsgForm;
    EXPECT_EQ(dialog.InputEB->geometry(), QRect(145, 106, 121, 21));
    EXPECT_EQ(dialog.InputEB->maxLength(), 30);
    // isHidden(), not isVisible(): the dialog is not shown here, so its children are invisible
    // anyway, and only isHidden() tells that this one stays away when the dialog appears.
    EXPECT_TRUE(dialog.InputEB->isHidden());
    EXPECT_EQ(dialog.RBMsgLbl->geometry(), QRect(290, 106, 143, 18));
    EXPECT_TRUE(dialog.RBMsgLbl->text().isEmpty());
    EXPECT_TRUE(dialog.RBMsgLbl->isHidden());
}

TEST_F(DialogControls, ProxyDialogShowsTheProxyInABoxThatCannotBeEdited) {
    const TProxySettingDlg& dialog = *windows_.ProxySettingDlg;
    EXPECT_EQ(dialog.InputEB->geometry(), QRect(245, 109, 193, 19));
    EXPECT_TRUE(dialog.InputEB->isReadOnly());
    EXPECT_FALSE(dialog.InputEB->isEnabled());
    EXPECT_FALSE(dialog.InputEB->hasFrame());
}

// The proxy dialog as the network status check opens it, with a follow-up that counts its runs.
class ProxyDialog : public testsupport::WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // The follow-up notes the state at the moment it runs, because afterwards a test could no
        // longer tell whether closing came before or after it. WizardTest::SetUp() has to come
        // first, as Dialog() dereferences windows_.
        Dialog().SetFollowUp([this] {
            ++followUpRuns_;
            stepSeenByFollowUp_ = Session().NetworkStatusStep;
            dialogVisibleDuringFollowUp_ = Dialog().isVisible();
            mainEnabledDuringFollowUp_ = Form().isEnabled();
        });
        // Starts at 1 so that the reset to 0 by OK, and its absence after the cross, can be seen.
        Session().NetworkStatusStep = 1;
    }
    TProxySettingDlg& Dialog() { return *windows_.ProxySettingDlg; }
    void ShowDialog(const std::string& proxyAddress) {
        // The address has to be in the session before show(), since the box is filled from it on
        // showing.
        Session().ProxyAddress = proxyAddress;
        Dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    }

    int followUpRuns_ = 0;
    // This and the two values below start as the opposite of what the OK test expects, so a
    // follow-up that did not run cannot pass for a correct one.
    int stepSeenByFollowUp_ = -1;
    bool dialogVisibleDuringFollowUp_ = true;
    bool mainEnabledDuringFollowUp_ = false;
};

TEST_F(ProxyDialog, ShowsItsMessageAndExactlyTheProxyHostAndPort) {
    ShowDialog("http://10.0.0.2:3128");
    EXPECT_TRUE(testsupport::Shows(Dialog().MsgIB, QStringLiteral("ERRNSPROXY")));
    EXPECT_EQ(Dialog().InputEB->text().toStdString(), "10.0.0.2:3128");
    // Closing in between is needed: show() on a dialog that is still visible would not be a new
    // showing, and the box would not be filled again.
    testsupport::Click(Dialog().CaptionXIB);

    // Each showing shows the address of the last check: a list without an http entry as it is.
    ShowDialog("http://https=b:443");
    EXPECT_EQ(Dialog().InputEB->text().toStdString(), "https=b:443");
    EXPECT_TRUE(testsupport::Shows(Dialog().MsgIB, QStringLiteral("ERRNSPROXY")));
    testsupport::Click(Dialog().CaptionXIB);

    // The host as the system names it (UTF-8), letter for letter.
    ShowDialog("http://b\xC3\xBC"
               "cher.de:3128");
    // The bytes C3 BC are the UTF-8 form of U+00FC. The literal above is split after them because
    // a hex escape runs on over following hex digits, and the c of "cher" is one.
    EXPECT_EQ(Dialog().InputEB->text(), QStringLiteral(u"b\u00FCcher.de:3128"));
    testsupport::Click(Dialog().CaptionXIB);

    // With nothing after the scheme the box is empty, and the text of the showing before must not
    // remain.
    ShowDialog("http://");
    EXPECT_EQ(Dialog().InputEB->text().toStdString(), "");
}

TEST_F(ProxyDialog, OkClosesThenRunsTheCheckAgainOnce) {
    ShowDialog("http://proxy:8080");
    EXPECT_FALSE(Form().isEnabled());
    testsupport::Click(Dialog().OKBBtn);
    EXPECT_EQ(followUpRuns_, 1);
    // OK sets the step back to 0, hides the dialog and enables the main form before it calls the
    // follow-up, so the check starts from its beginning with the form usable.
    EXPECT_EQ(stepSeenByFollowUp_, 0);
    EXPECT_FALSE(dialogVisibleDuringFollowUp_);
    EXPECT_TRUE(mainEnabledDuringFollowUp_);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(Form().isEnabled());
}

TEST_F(ProxyDialog, CloseCrossRunsNothing) {
    ShowDialog("http://proxy:8080");
    testsupport::Click(Dialog().CaptionXIB);
    EXPECT_EQ(followUpRuns_, 0);
    EXPECT_EQ(Session().NetworkStatusStep, 1);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(Form().isEnabled());
}

} // namespace
