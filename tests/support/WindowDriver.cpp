/*
 * Drives the wizard's windows in tests with simulated mouse and key input and compares the
 * pictures they show. Waiting goes through WaitUntil, which keeps the event loop running so that
 * the windows can react. The WizardTest fixture rebuilds the windows on a fresh session and checks
 * at the end that no message box is left unclaimed.
 */
#include "support/WindowDriver.h"

#include "app/SessionState.h"
#include "platform/RunCancellation.h"
#include "support/LanguageFiles.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "ui/ScreenCursor.h"
#include "wizard/MainForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace testsupport {

namespace {

QPoint WindowPoint(QWidget* control, QPoint at) {
    // A negative x alone selects the control's centre, whatever y is; the default point (-1, -1)
    // relies on this.
    const QPoint local = at.x() < 0 ? control->rect().center() : at;
    return control->mapTo(control->window(), local);
}

} // namespace

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The clock is read after the condition has failed, so a condition that already holds
        // returns true without processing events, and one that comes true during the last wait
        // still counts.
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

void Click(QWidget* control, QPoint at) {
    QWindow* window = control->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the control's window is not shown";
    const QPoint point = WindowPoint(control, at);
    // The pointer is moved there first, so the control's hover handling runs before the press.
    QTest::mouseMove(window, point);
    QTest::mouseClick(window, Qt::LeftButton, {}, point);
}

void MoveMouse(QWidget* control, QPoint at) {
    QWindow* window = control->window()->windowHandle();
    ASSERT_NE(window, nullptr) << "the control's window is not shown";
    QTest::mouseMove(window, WindowPoint(control, at));
}

void TypeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    // Delete empties the box by itself, since typing an empty text sends no keys and would leave
    // the old text selected.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void PickEntry(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The entry's rectangle is in the viewport's coordinates, so the click goes to the viewport
    // and not to the view.
    const QRect item = view->visualRect(view->model()->index(index, 0));
    ASSERT_TRUE(item.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(WaitUntil([view] { return !view->isVisible(); }, 5000));
}

bool WaitForLaterPages(const TMainForm& form) {
    return WaitUntil([&form] { return form.WLANSSIDEB != nullptr; });
}

QWidget* FrontPage(const TMainForm& form) {
    // Siblings are kept in stacking order: the last page among the children is in front.
    QWidget* front = nullptr;
    for (QObject* child : form.children()) {
        if (child == form.InstallDevicePL || child == form.InternetSettingPL ||
            child == form.NetworkStatusPL) {
            front = static_cast<QWidget*>(child);
        }
    }
    return front;
}

QImage LanguagePicture(const QString& name) {
    return QImage(QStringLiteral(":/lang/") + name);
}

QImage DesignPicture(const QString& name) {
    return QImage(QStringLiteral(":/design/") + name);
}

testing::AssertionResult Shows(const TPictureControl* control, const QString& name) {
    const QImage expected = LanguagePicture(name);
    // Without this check a misspelt name would give a null image, which equals the null picture of
    // an empty control, and the comparison would pass.
    if (expected.isNull()) {
        return testing::AssertionFailure() << name.toStdString() << " is not in the language file";
    }
    if (control->Picture() != expected) {
        return testing::AssertionFailure()
               << control->objectName().toStdString() << " does not show " << name.toStdString();
    }
    return testing::AssertionSuccess();
}

void WizardTest::SetUp() {
    StartWizard(BinFolder());
}

void WizardTest::StartWizard(const QString& folder) {
    // The former windows go before the session is reset, so they do not see its new state; a test
    // may therefore call this again after SetUp.
    windows_ = WizardWindows();
    Session() = SessionState();
    // A test that closed the window cancelled its run; this one begins a run of its own.
    RunCancellation::Instance().ResetForTests();
    MessageBox::TakeRecorded();
    windows_ = CreateWizardWindows({folder});
    ASSERT_TRUE(windows_.MainForm->ShowWizard());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows_.MainForm.get()));
    ASSERT_TRUE(WaitForLaterPages(*windows_.MainForm));
}

void WizardTest::TearDown() {
    // The windows are destroyed before the check below, so a message box recorded while they close
    // is counted too.
    windows_ = WizardWindows();
    SetScreenCursorBusy(false);
    EXPECT_TRUE(MessageBox::TakeRecorded().empty()) << "a message box came that the test did not expect";
}

} // namespace testsupport
