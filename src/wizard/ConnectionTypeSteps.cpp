// Internet Setting steps 1, 2, 3 and 5: the connection type, its form, and the step before sending.
#include "app/PumpDelay.h"
#include "app/RouterText.h"
#include "app/SessionState.h"
#include "hostsettings/MyRas.h"
#include "platform/RunCancellation.h"
#include "steps/ConnectionTypeStep.h"
#include "steps/live/LiveStepPorts.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QLineEdit>
#include <QRadioButton>
#include <string>

void TMainForm::ShowWanTypeStep(bool forward) {
    if (forward) {
        ShowPicture(InternetSettingP0DescIB, u"ISP0MSG");
        LoadPicture(InternetSettingStepMsgIB, u"ISSTEP0MSG");
        DetectWanType();
        if (RunCancelled()) {
            return; // the window was closed during the read
        }
        CheckDetectedWanType();
    }
    // By Back nothing is detected: the choice and WanType stay as the user left them.
    ShowPicture(ISWANAllPLBGIB, u"ISWAN1PL", ISWANAllPL);
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP1MSG");
}

void TMainForm::DetectWanType() {
    LiveStepPorts ports;
    ConnectionTypeStep step(ports.Wait, ports.Router, ports.Host, Session());
    step.Run();
    if (step.Page()) {
        ResponseBuffer = *step.Page();
    }
}

void TMainForm::CheckDetectedWanType() {
    switch (Session().WanType) {
    case WanTypeDynamicIp:
        ISWANAllPLDynamicRB->setChecked(true);
        break;
    case WanTypePptp:
    case WanTypeL2tp:
        ISWANAllPLOtherRB->setChecked(true);
        break;
    default:
        ISWANAllPLPPPoERB->setChecked(true);
        break;
    }
    ISWANAllPL->show();
}

void TMainForm::ShowWanSettingsStep(bool forward) {
    SessionState& session = Session();
    if (ISWANAllPLDynamicRB->isChecked()) {
        session.WanType = WanTypeDynamicIp;
    } else if (ISWANAllPLStaticRB->isChecked()) {
        session.WanType = WanTypeStaticIp;
    } else if (ISWANAllPLPPPoERB->isChecked()) {
        session.WanType = WanTypePppoe;
    } else if (ISWANAllPLOtherRB->isChecked()) {
        session.WanType = WanTypeNone;
    } else {
        session.WanType = WanTypePppoe;
    }

    switch (session.WanType) {
    case WanTypeDynamicIp:
        // Dynamic IP has no form: the step is passed over in the direction of travel.
        if (forward) {
            InternetSettingNextBtnIBClick();
        } else {
            InternetSettingBackBtnIBClick();
        }
        break;
    case WanTypeStaticIp:
        ShowPicture(ISWANStaticPLBGIB, u"ISSTATICPL", ISWANStaticPL);
        LoadPicture(InternetSettingStepMsgIB, u"ISSTEP2MSG");
        break;
    case WanTypePppoe:
        ShowPicture(WANPPPoEPLBGIB, u"ISPPPOEPL", ISWANPPPoEPL);
        LoadPicture(InternetSettingStepMsgIB, u"ISSTEP2MSG");
        break;
    default:
        ShowPicture(ISWANOtherPLBGIB, u"ISWAN2PL", ISWANOtherPL);
        LoadPicture(InternetSettingStepMsgIB, u"ISSTEP1MSG");
        break;
    }

    switch (session.WanType) {
    case WanTypePppoe:
        PrefillPppoeForm();
        break;
    case WanTypeNone:
        ResolveOtherWanTypeDefault();
        break;
    default:
        break;
    }
}

// The phonebook's texts are router texts, taken only when each character has an 8-bit form; one that
// the router cannot take still fails the input checks, and nothing is sent in its place.
void TMainForm::PrefillPppoeForm() {
    PumpDelay(0); // the form is drawn before the profiles are read
    if (RunCancelled()) {
        return;
    }
    CMyRas& phonebook = Phonebook();
    std::string userName;
    std::string serviceName;
    // Each time the form is shown, also on the way back; the password box is never filled.
    if (phonebook.LoadEntryNames() && phonebook.FindPppoeEntry(userName, serviceName)) {
        PPPoEUsernameEB->setText(FromRouterText(userName));
        ISWANPPPoEServiceEB->setText(FromRouterText(serviceName));
    }
}

void TMainForm::ResolveOtherWanTypeDefault() {
    // From the profiles loaded earlier in the run; also on the way back, so a choice made on step 3
    // gives way to this default.
    SessionState& session = Session();
    CMyRas& phonebook = Phonebook();
    if (phonebook.HasVpnEntry(WanTypeL2tp)) {
        session.WanType = WanTypeL2tp;
        ISSelectL2TPRB->setChecked(true);
    } else if (phonebook.HasVpnEntry(WanTypePptp)) {
        session.WanType = WanTypePptp;
        ISSelectPPTPRB->setChecked(true);
    } else {
        session.WanType = WanTypeL2tp;
        ISSelectL2TPRB->setChecked(true);
    }
}

void TMainForm::ShowOtherWanSettingsStep(bool forward) {
    SessionState& session = Session();
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP2MSG");
    if (ISSelectPPTPRB->isChecked()) {
        session.WanType = WanTypePptp;
        ShowPicture(ISWANPPTPPLBGIB, u"ISPPTPPL", ISWANPPTPPL);
    } else if (ISSelectBigPondRB->isChecked()) {
        session.WanType = WanTypeBigPond;
        ShowPicture(ISWANBigPondPLBGIB, u"ISBIGPONDPL", ISWANBigPondPL);
    } else if (ISSelectTeliaRB->isChecked()) {
        session.WanType = WanTypeTelia;
        ShowPicture(ISWANTeliaPLBGIB, u"ISTELIAPL", ISWANTeliaPL);
    } else {
        // L2TP, also when no choice is checked.
        session.WanType = WanTypeL2tp;
        ShowPicture(ISWANL2TPPLBGIB, u"ISL2TPPL", ISWANL2TPPL);
    }
    if (forward) {
        PrefillVpnForm();
    }
}

void TMainForm::PrefillVpnForm() {
    PumpDelay(0); // the form is drawn before the profiles are read
    if (RunCancelled()) {
        return;
    }
    CMyRas& phonebook = Phonebook();
    std::string userName;
    std::string server;
    switch (Session().WanType) {
    case WanTypePptp:
        if (phonebook.LoadEntryNames() && phonebook.FindPptpEntry(userName)) {
            ISWANPPTPAccountEB->setText(FromRouterText(userName));
        }
        break;
    case WanTypeL2tp:
        if (phonebook.LoadEntryNames() && phonebook.FindL2tpEntry(userName, server)) {
            ISWANL2TPAccountEB->setText(FromRouterText(userName));
            ISWANL2TPServerIPEB->setText(FromRouterText(server));
        }
        break;
    default:
        break;
    }
}

void TMainForm::ShowReadyToApplyStep() {
    ShowPicture(InternetSettingP4Desc1IB, u"ISP4MSG1");
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP4MSG");
}
