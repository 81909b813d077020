#pragma once

#include "wizard/WizardRun.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <gtest/gtest.h>

class QComboBox;
class QLineEdit;
class QWidget;
class TMainForm;
class TPictureControl;

#include <functional>

namespace testsupport {

// Processes events until the condition holds; false when it still does not after the time-out.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 30000);

// Clicks and mouse moves are sent to the window, which routes them to the control under the mouse as
// a user's would be: a disabled or hidden picture does not get them.
void Click(QWidget* control, QPoint at = QPoint(-1, -1));
void MoveMouse(QWidget* control, QPoint at = QPoint(-1, -1));

// Replaces a box's text as the user would: select all, delete, then type.
void TypeInto(QLineEdit* box, const QString& text);
// Opens the list and clicks its entry, as the user picks one.
void PickEntry(QComboBox* list, int index);

// The window builds its Internet Setting and Network Status pages after its first frame: waits until
// they are there.
bool WaitForLaterPages(const TMainForm& form);

// The page of the main window that lies in front.
QWidget* FrontPage(const TMainForm& form);

// The named picture of the registered language file, and one of the window designs.
QImage LanguagePicture(const QString& name);
QImage DesignPicture(const QString& name);

// The control holds exactly the named picture of the language file.
testing::AssertionResult Shows(const TPictureControl* control, const QString& name);

// A fresh session, a run that is not cancelled, and the wizard's windows, shown on Install Device step 1
// with the built English language file; the windows are destroyed after the test.
class WizardTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the wizard with the language files of `folder` (by default the built ones).
    void StartWizard(const QString& folder);

    TMainForm& Form() { return *windows_.MainForm; }
    WizardWindows windows_;
};

} // namespace testsupport
