#pragma once

#include "app/ErrorCodes.h"
#include "dialogs/MessageFollowUps.h"
#include "dialogs/WizardDialog.h"
#include "netprobe/SwitchToDhcp.h"

class QLineEdit;
class TClickLabel;

// The message dialog: every failure the wizard reports is shown here by its picture, chosen by the
// session's ErrorCode when the dialog shows. Its OK runs the follow-up of the code, usually the failed
// step again; the close cross only closes. For a refused password it also takes the password; for the
// DHCP message it switches the adapter to DHCP first, and when the system does not allow that, shows
// the message saying so instead of running the detection again. The pictures and follow-ups are the
// rows of the catalogue of error codes (app/ErrorCodes.h).
class TErrMsgForm : public TWizardDialog {
    Q_OBJECT
public:
    explicit TErrMsgForm(QWidget* mainWindow);

    // The handlers on the main window that OK runs; given by the main window.
    void SetFollowUps(MessageFollowUps followUps);

    void FormShow();
    void OKBBtnClick();
    void RBMsgLblClick();

    // The password box shown for a refused password (made with the later pages of the main window or
    // when the dialog first shows), and the click area over the message's link.
    QLineEdit* InputEB = nullptr;
    TClickLabel* RBMsgLbl = nullptr;

protected:
    void CreateOwnControls() override;
    void CreateInput() override;
    void showEvent(QShowEvent* event) override;

private:
    void RunFollowUp(ErrorId code);
    // After the switch to DHCP of OK: the detection again, or the message that the system did not
    // allow the switch.
    void FollowSwitchToDhcp(DhcpSwitchOutcome outcome);
    void RepeatDetection();
    static void Run(const std::function<void()>& handler);

    MessageFollowUps followUps_;
};
