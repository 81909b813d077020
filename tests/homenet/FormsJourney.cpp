/*
 * Sets up the wizard test with the system bus pointed at a dead address, and gives tests short
 * ways to reach a step of the Internet Setting page and to read what it shows. The environment
 * change wraps the base class: it is made before the base SetUp and taken back after the base
 * TearDown, so the whole wizard run sees it.
 */
#include "FormsJourney.h"

#include "app/SessionState.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QJsonObject>
#include <algorithm>

namespace homenet {

using testsupport::Click;

void FormsJourney::SetUp() {
    // The phonebook and the switch to DHCP reach no NetworkManager of this machine: a test that wants
    // one starts its own stand-in, which points the system bus at itself while it lives.
    hadBus_ = qEnvironmentVariableIsSet("DBUS_SYSTEM_BUS_ADDRESS");
    // qgetenv gives an empty array for both an unset and an empty variable; hadBus_ tells them
    // apart for TearDown.
    previousBus_ = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvane-forms-test-bus");
    WizardJourney::SetUp();
}

void FormsJourney::TearDown() {
    WizardJourney::TearDown();
    if (hadBus_) {
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", previousBus_);
    } else {
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
}

void FormsJourney::ChooseOnStepOne(QWidget* choiceLabel) {
    ASSERT_EQ(Session().InternetSettingStep, 1);
    Click(choiceLabel);
    Click(Form().InternetSettingNextBtnIB);
}

void FormsJourney::EnterWirelessStep() {
    // A failed ASSERT leaves only the function it stands in, so each nested call is wrapped to
    // stop here as well.
    ASSERT_NO_FATAL_FAILURE(EnterInternetSetting());
    ASSERT_NO_FATAL_FAILURE(ChooseOnStepOne(Form().ISSelectDynamicLbl));
    ASSERT_EQ(Session().InternetSettingStep, 4);
}

std::vector<int> FormsJourney::MarkRows(const QWidget* panel) {
    std::vector<int> rows;
    // y() is relative to the parent, so only direct children give rows that can be compared.
    for (const TPictureControl* mark : panel->findChildren<TPictureControl*>(QStringLiteral("InputErrorMark"),
                                                                             Qt::FindDirectChildrenOnly)) {
        rows.push_back(mark->y());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<TPictureControl*> FormsJourney::AllMarks() {
    const QList<TPictureControl*> marks =
        Form().findChildren<TPictureControl*>(QStringLiteral("InputErrorMark"));
    return {marks.begin(), marks.end()};
}

int FormsJourney::RequestsFor(const QString& path) const {
    const QStringList paths = RequestedPaths();
    return static_cast<int>(paths.count(path));
}

} // namespace homenet
