/*
 * Runs the wizard's window against a router simulator and drives it with mouse and key events, so
 * that the form tests can state steps and expected marks. Each test gets a fresh window and
 * simulator from Restart, joined through the session's URL and password. The step helpers build on
 * one another: the wireless step goes through step 1, which goes through the four Install Device
 * clicks. They assert the step they reach, but a failed assertion leaves just the helper, so
 * callers check the step again where it matters.
 */
#include "gui/FormsFixture.h"

#include "app/SessionState.h"
#include "support/LanguageFiles.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

namespace formstest {

using testsupport::Click;
using testsupport::FrontPage;

void FormsTest::SetUp() {
    // The phonebook and the switch to DHCP reach no NetworkManager of this machine: a test that wants
    // one starts its own stand-in, which points the system bus at itself while it lives.
    hadBus_ = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    // An unset variable and an empty one both read as empty here, so hadBus_ is needed to tell
    // TearDown whether to restore or to unset it.
    previousBus_ = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-forms-test-bus");
    Restart();
}

void FormsTest::TearDown() {
    // The window goes first, while the simulator and the replaced bus address are still there for
    // anything it does on closing.
    WizardTest::TearDown();
    router_.reset();
    if (hadBus_) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousBus_);
    } else {
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}

void FormsTest::Restart(const QStringList& options) {
    router_.reset();
    StartWizard(testsupport::BinFolder());
    router_ = std::make_unique<testsupport::RouterSimulator>(QStringLiteral("secret"), options);
    ASSERT_TRUE(router_->Started()) << router_->Errors().toStdString();
    Session().RouterUrl = router_->Url();
    // Must match the password the simulator was started with above.
    Session().AdminPassword = "secret";
}

void FormsTest::EnterInternetSetting() {
    for (int i = 0; i < 4; ++i) {
        Click(Form().InstallDeviceNextBtnIB);
    }
    ASSERT_EQ(FrontPage(Form()), Form().InternetSettingPL);
    ASSERT_EQ(Session().InternetSettingStep, 1);
}

void FormsTest::ChooseOnStepOne(QWidget* choiceLabel) {
    ASSERT_EQ(Session().InternetSettingStep, 1);
    Click(choiceLabel);
    Click(Form().InternetSettingNextBtnIB);
}

void FormsTest::EnterWirelessStep() {
    EnterInternetSetting();
    ChooseOnStepOne(Form().ISSelectDynamicLbl);
    ASSERT_EQ(Session().InternetSettingStep, 4);
}

void FormsTest::Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    // A separate Delete makes an empty text work too: typing nothing over a selection would leave
    // the old text.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void FormsTest::Pick(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    ASSERT_TRUE(item.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    // Later clicks could otherwise land on the popup that is still open.
    ASSERT_TRUE(testsupport::WaitUntil([view] { return !view->isVisible(); }, 5000));
}

std::vector<int> FormsTest::MarkRows(const QWidget* panel) {
    std::vector<int> rows;
    // Direct children only, because y() is relative to the parent and just those rows are in the
    // panel's own coordinates.
    for (const TPictureControl* mark : panel->findChildren<TPictureControl*>(QStringLiteral("InputErrorMark"),
                                                                             Qt::FindDirectChildrenOnly)) {
        rows.push_back(mark->y());
    }
    // findChildren does not order by position, while the tests compare with rows from top to
    // bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<TPictureControl*> FormsTest::AllMarks() {
    const QList<TPictureControl*> marks =
        Form().findChildren<TPictureControl*>(QStringLiteral("InputErrorMark"));
    return {marks.begin(), marks.end()};
}

int FormsTest::RequestsFor(const QString& path) const {
    const std::vector<QJsonObject> requests = router_->Requests();
    return static_cast<int>(
        std::count_if(requests.begin(), requests.end(), [&path](const QJsonObject& request) {
            return request.value(QStringLiteral("path")).toString() == path;
        }));
}

} // namespace formstest
