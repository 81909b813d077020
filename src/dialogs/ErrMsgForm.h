#pragma once

#include "dialogs/WizardDialog.h"

class QLineEdit;
class TClickLabel;

// The message dialog: every failure the wizard reports is shown here by its picture.
class TErrMsgForm : public TWizardDialog {
    Q_OBJECT
public:
    explicit TErrMsgForm(QWidget* mainWindow);

    // The password box shown for a refused password, and the click area over the message's link.
    QLineEdit* InputEB = nullptr;
    TClickLabel* RBMsgLbl = nullptr;

protected:
    void CreateOwnControls() override;
};
