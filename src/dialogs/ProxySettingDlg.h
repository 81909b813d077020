#pragma once

#include "dialogs/WizardDialog.h"

class QLineEdit;

// The proxy dialog: explains that the browser's proxy cannot be reached and shows which one it is.
class TProxySettingDlg : public TWizardDialog {
    Q_OBJECT
public:
    explicit TProxySettingDlg(QWidget* mainWindow);

    // Shows the proxy's host and port; never editable.
    QLineEdit* InputEB = nullptr;
};
