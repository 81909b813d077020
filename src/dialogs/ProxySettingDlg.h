#pragma once

#include "dialogs/WizardDialog.h"

#include <functional>

class QLineEdit;

// The proxy dialog: explains that the browser's proxy cannot be reached and shows which one it is.
// Its OK runs the network status check again; the close cross only closes.
class TProxySettingDlg : public TWizardDialog {
    Q_OBJECT
public:
    explicit TProxySettingDlg(QWidget* mainWindow);

    // The Network Status page's Next handler, which OK runs once the dialog has closed; given by the
    // main window. Left empty, OK only closes.
    void SetFollowUp(std::function<void()> networkStatusNextBtnIBClick);

    // Loads the explanation (once) and shows the session's proxy address without its "http://".
    void FormShow();
    void OKBBtnClick();

    // Shows the proxy's host and port; never editable. Made when the dialog first shows, or earlier.
    QLineEdit* InputEB = nullptr;

protected:
    void CreateInput() override;
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> followUp_;
    bool messageLoaded_ = false;
};
