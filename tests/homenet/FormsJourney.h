#pragma once

#include "WizardJourney.h"

#include <QByteArray>
#include <QString>
#include <vector>

class QWidget;
class TPictureControl;

namespace homenet {

// The wizard's window on the Internet Setting page, reached by the real detection of the router in rtr
// (as "admin" with the router's password, empty unless the test sets one). The PC's NetworkManager is
// out of reach unless a test starts a stand-in of its own.
class FormsJourney : public WizardJourney {
protected:
    void SetUp() override;
    void TearDown() override;

    // From Internet Setting step 1 through the choice of `choiceLabel` to the step after it (Next).
    void ChooseOnStepOne(QWidget* choiceLabel);
    // Internet Setting step 4 with Dynamic IP chosen.
    void EnterWirelessStep();

    // The rows (tops) of the input error marks on the panel, top to bottom.
    static std::vector<int> MarkRows(const QWidget* panel);
    // Every input error mark in the window.
    std::vector<TPictureControl*> AllMarks();
    // The requests the router received for the path.
    int RequestsFor(const QString& path) const;

private:
    QByteArray previousBus_;
    bool hadBus_ = false;
};

} // namespace homenet
