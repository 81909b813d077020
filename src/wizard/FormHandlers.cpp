// The wiring of the Internet Setting forms' handlers, and of the follow-ups that the message dialog
// and the proxy dialog run on the main window.
#include "dialogs/ErrMsgForm.h"
#include "dialogs/MessageFollowUps.h"
#include "dialogs/ProxySettingDlg.h"
#include "ui/ClickLabel.h"
#include "ui/HandlerGuard.h"
#include "wizard/MainForm.h"
#include "wizard/PasswordStyle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

void TMainForm::ConnectFormHandlers() {
    using HandlerFn = void (TMainForm::*)();
    // The words beside the radio buttons: a click on them runs their handler.
    const struct {
        TClickLabel* Label;
        HandlerFn Handler;
    } labels[] = {
        {ISSelectDynamicLbl, &TMainForm::ISSelectDynamicLblClick},
        {ISSelectStaticLbl, &TMainForm::ISSelectStaticLblClick},
        {ISSelectPPPoELbl, &TMainForm::ISSelectPPPoELblClick},
        {ISSelectOtherLbl, &TMainForm::ISSelectOtherLblClick},
        {ISSelectPPTPLbl, &TMainForm::ISSelectPPTPLblClick},
        {ISSelectL2TPLbl, &TMainForm::ISSelectL2TPLblClick},
        {ISSelectBigPondLbl, &TMainForm::ISSelectBigPondLblClick},
        {ISSelectTeliaLbl, &TMainForm::ISSelectTeliaLblClick},
        {ISWANL2TPDHCPLbl, &TMainForm::ISWANL2TPDHCPLblClick},
        {ISWANL2TPStaticIPLbl, &TMainForm::ISWANL2TPStaticIPLblClick},
    };
    for (const auto& row : labels) {
        const HandlerFn handler = row.Handler;
        connect(row.Label, &TClickLabel::Clicked, this, Guarded([this, handler] { (this->*handler)(); }));
    }

    // A radio button's handler runs when it becomes checked, by the mouse or by its words; checking
    // one that is checked already runs nothing.
    const struct {
        QRadioButton* Radio;
        HandlerFn Handler;
    } radios[] = {
        {ISWANL2TPDHCPRB, &TMainForm::ISWANL2TPDHCPRBClick},
        {ISWANL2TPStaticIPRB, &TMainForm::ISWANL2TPStaticIPRBClick},
    };
    for (const auto& row : radios) {
        const HandlerFn handler = row.Handler;
        connect(row.Radio, &QRadioButton::toggled, this, Guarded([this, handler](bool checked) {
                    if (checked) {
                        (this->*handler)();
                    }
                }));
    }

    // Only a user's pick of a security entry counts, not the list being rebuilt.
    connect(WLANSecurityCB, &QComboBox::activated, this, Guarded([this](int) { WLANSecurityCBSelect(); }));
    connect(WLANKeyEB, &QLineEdit::textChanged, this,
            Guarded([this](const QString&) { KeepKeyLengthLimit(); }));
}

void TMainForm::BuildDialogInputs() {
    for (TWizardDialog* dialog :
         {static_cast<TWizardDialog*>(errMsgForm_), static_cast<TWizardDialog*>(proxySettingDlg_)}) {
        if (dialog != nullptr) {
            dialog->EnsureInputBuilt();
        }
    }
}

void TMainForm::ConnectDialogFollowUps() {
    if (allPagesBuilt_) {
        BuildDialogInputs();
    }
    if (proxySettingDlg_ != nullptr) {
        proxySettingDlg_->SetFollowUp([this] { NetworkStatusNextBtnIBClick(); });
    }
    if (errMsgForm_ == nullptr) {
        return;
    }
    // The dialog's password box shows "*" for each character, as the password boxes of the forms do.
    errMsgForm_->SetInputBuiltFollowUp([this] { MakePasswordBox(errMsgForm_->InputEB); });
    MessageFollowUps followUps;
    followUps.InstallDeviceNextBtnIBClick = [this] {
        InstallDeviceNextBtnIBClick();
    };
    followUps.ShowInternetSettingPage = [this] {
        InternetSettingPL->raise();
    };
    followUps.InternetSettingBackBtnIBClick = [this] {
        InternetSettingBackBtnIBClick();
    };
    followUps.NetworkStatusNextBtnIBClick = [this] {
        NetworkStatusNextBtnIBClick();
    };
    followUps.ShowMessageDialog = [this] {
        ShowMessageDialog();
    };
    errMsgForm_->SetFollowUps(std::move(followUps));
}
