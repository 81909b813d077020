#pragma once

#include "support/RouterSimulator.h"
#include "support/WindowDriver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;
class TPictureControl;

namespace formstest {

// The wizard's window on the Internet Setting page, talking to a router simulator on loopback as
// "admin" with the simulator's password.
class FormsTest : public testsupport::WizardTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh wizard and simulator (started with `options`); the session points at the simulator.
    void Restart(const QStringList& options = {});
    // Install Device steps 1 to 4, then the hand-over: Internet Setting step 1 after the detection of
    // the connection type.
    void EnterInternetSetting();
    // From Internet Setting step 1 through the choice of `choiceLabel` to the step after it (Next).
    void ChooseOnStepOne(QWidget* choiceLabel);
    // Internet Setting step 4 with Dynamic IP chosen.
    void EnterWirelessStep();

    // Replaces a box's text as the user would: select all, then type.
    static void Type(QLineEdit* box, const QString& text);
    // Opens the list and clicks its entry, as the user picks one.
    static void Pick(QComboBox* list, int index);
    // The rows (tops) of the input error marks on the panel, top to bottom.
    static std::vector<int> MarkRows(const QWidget* panel);
    // Every input error mark in the window.
    std::vector<TPictureControl*> AllMarks();
    // The requests the router received for the path.
    int RequestsFor(const QString& path) const;

    std::unique_ptr<testsupport::RouterSimulator> router_;

private:
    QByteArray previousBus_;
    bool hadBus_ = false;
};

} // namespace formstest
