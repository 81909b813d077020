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
    const auto onClick = [this](TClickLabel* label, void (TMainForm::*handler)()) {
        connect(label, &TClickLabel::Clicked, this, Guarded([this, handler] { (this->*handler)(); }));
    };
    // A radio button's handler runs when it becomes checked, by the mouse or by its words; checking
    // one that is checked already runs nothing.
    const auto onChecked = [this](QRadioButton* radio, void (TMainForm::*handler)()) {
        connect(radio, &QRadioButton::toggled, this, Guarded([this, handler](bool checked) {
                    if (checked) {
                        (this->*handler)();
                    }
                }));
    };

    onClick(ISSelectDynamicLbl, &TMainForm::ISSelectDynamicLblClick);
    onClick(ISSelectStaticLbl, &TMainForm::ISSelectStaticLblClick);
    onClick(ISSelectPPPoELbl, &TMainForm::ISSelectPPPoELblClick);
    onClick(ISSelectOtherLbl, &TMainForm::ISSelectOtherLblClick);
    onClick(ISSelectPPTPLbl, &TMainForm::ISSelectPPTPLblClick);
    onClick(ISSelectL2TPLbl, &TMainForm::ISSelectL2TPLblClick);
    onClick(ISSelectBigPondLbl, &TMainForm::ISSelectBigPondLblClick);
    onClick(ISSelectTeliaLbl, &TMainForm::ISSelectTeliaLblClick);
    onClick(ISWANL2TPDHCPLbl, &TMainForm::ISWANL2TPDHCPLblClick);
    onClick(ISWANL2TPStaticIPLbl, &TMainForm::ISWANL2TPStaticIPLblClick);
    onChecked(ISWANL2TPDHCPRB, &TMainForm::ISWANL2TPDHCPRBClick);
    onChecked(ISWANL2TPStaticIPRB, &TMainForm::ISWANL2TPStaticIPRBClick);

    // Only a user's pick of a security entry counts, not the list being rebuilt.
    connect(WLANSecurityCB, &QComboBox::activated, this, Guarded([this](int) { WLANSecurityCBSelect(); }));
    connect(WLANKeyEB, &QLineEdit::textChanged, this,
            Guarded([this](const QString&) { KeepKeyLengthLimit(); }));
}

void TMainForm::ConnectDialogFollowUps() {
    if (proxySettingDlg_ != nullptr) {
        proxySettingDlg_->SetFollowUp([this] { NetworkStatusNextBtnIBClick(); });
    }
    if (errMsgForm_ == nullptr) {
        return;
    }
    // The dialog's password box shows "*" for each character, as the password boxes of the forms do.
    MakePasswordBox(errMsgForm_->InputEB);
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
    errMsgForm_->SetFollowUps(std::move(followUps));
}
