// Navigation of the Internet Setting page: the connection type steps, the wireless step, the step
// before sending, the sending, and the way back to the Install Device page.
#include "app/SessionState.h"
#include "platform/RunCancellation.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/StepFrame.h"

void TMainForm::InternetSettingNextBtnIBClick() {
    // The window was closed: no step starts any more, also not one that a step would call next.
    if (RunCancelled()) {
        return;
    }
    SessionState& session = Session();
    CloseMessageDialog();
    ClearInputErrorMarks();

    // The entries of the step being left are checked before anything changes.
    bool entriesPass = true;
    switch (session.InternetSettingStep) {
    case 2:
        if (session.WanType < WanTypePptp) {
            entriesPass = ValidateWanSettings();
        }
        break;
    case 3:
        entriesPass = ValidateWanSettings();
        break;
    case 4:
        entriesPass = ValidateWirelessSettings();
        break;
    default:
        break;
    }
    if (!entriesPass) {
        return;
    }

    HideInternetSettingStepControls();
    session.InternetSettingStep += 1;
    session.InternetSettingErrorPending = false;

    StepFrame frame(*this, Page::InternetSetting);
    InternetSetting100SB->hide();
    InternetSettingPercentSB->hide();
    // Step 3 exists only for PPTP, L2TP, BigPond and Telia.
    if (session.InternetSettingStep == 3 && session.WanType < WanTypePptp) {
        session.InternetSettingStep = 4;
    }
    RunInternetSettingStep(session.InternetSettingStep, true);
}

void TMainForm::InternetSettingBackBtnIBClick() {
    // The window was closed: no step starts any more, also not one that a step would call next.
    if (RunCancelled()) {
        return;
    }
    SessionState& session = Session();
    CloseMessageDialog();
    ClearInputErrorMarks();
    HideInternetSettingStepControls();
    session.InternetSettingStep -= 1;
    session.InternetSettingErrorPending = false;

    StepFrame frame(*this, Page::InternetSetting);
    InternetSetting100SB->hide();
    InternetSettingPercentSB->hide();
    if (session.InternetSettingStep == 3 && session.WanType < WanTypePptp) {
        session.InternetSettingStep = 2;
    }
    switch (session.InternetSettingStep) {
    case 0:
        BackToInstallDevice();
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        RunInternetSettingStep(session.InternetSettingStep, false);
        break;
    case 5:
        ShowReadyToApplyStep();
        break;
    default:
        break;
    }
}

void TMainForm::InternetSettingExitBtnIBClick() {
    close();
}

void TMainForm::RunInternetSettingStep(int step, bool forward) {
    switch (step) {
    case 1:
        ShowWanTypeStep(forward);
        break;
    case 2:
        ShowWanSettingsStep(forward);
        break;
    case 3:
        ShowOtherWanSettingsStep(forward);
        break;
    case 4:
        ShowWirelessStep(forward);
        break;
    case 5:
        ShowReadyToApplyStep();
        break;
    case 6:
        ApplySettings();
        break;
    default:
        break;
    }
}

void TMainForm::HideInternetSettingStepControls() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             InternetSettingP0DescIB, InternetSettingP4Desc1IB, InternetSettingP4Desc2IB, ISWANAllPL,
             ISWANStaticPL, ISWANPPPoEPL, ISWANOtherPL, ISWANPPTPPL, ISWANL2TPPL, ISWANBigPondPL,
             ISWANTeliaPL, ISWLANPL}) {
        if (control->isVisible()) {
            control->hide();
        }
    }
}

void TMainForm::BackToInstallDevice() {
    ForceNormalFace(internetSettingFaces_.Back);
    InstallDevicePL->raise();
    Session().InstallDeviceStep = 5;
    InstallDeviceBackBtnIBClick();
}
