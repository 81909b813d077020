// Navigation of the Install Device page: the three cabling steps, the detection step and the hand-over
// to the Internet Setting page.
#include "app/PlatformProfile.h"
#include "app/SessionState.h"
#include "platform/RunCancellation.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/StepFrame.h"

void TMainForm::InstallDeviceNextBtnIBClick() {
    // The window was closed: no step starts any more, also not one that a step would call next.
    if (RunCancelled()) {
        return;
    }
    SessionState& session = Session();
    session.InstallDeviceStep += 1;
    session.InstallDeviceErrorPending = false;
    CloseMessageDialog();
    HideInstallDeviceStepControls();

    StepFrame frame(*this, Page::InstallDevice);
    if (session.InstallDeviceStep == 5) {
        HandOverToInternetSetting();
    } else {
        RunInstallDeviceStep(session.InstallDeviceStep);
    }
}

void TMainForm::InstallDeviceBackBtnIBClick() {
    // The window was closed: no step starts any more, also not one that a step would call next.
    if (RunCancelled()) {
        return;
    }
    SessionState& session = Session();
    session.InstallDeviceStep -= 1;
    session.InstallDeviceErrorPending = false;
    CloseMessageDialog();
    HideInstallDeviceStepControls();
    if (session.InstallDeviceStep <= 0) {
        // Back is disabled on step 1; this only keeps the counter in range.
        session.InstallDeviceStep = 1;
        return;
    }

    StepFrame frame(*this, Page::InstallDevice);
    RunInstallDeviceStep(session.InstallDeviceStep);
}

void TMainForm::RunInstallDeviceStep(int step) {
    switch (step) {
    case 1:
    case 2:
    case 3:
        ShowInstallDeviceStep(step);
        break;
    case 4:
        // Whether the wizard can switch the adapter to DHCP itself is asked of the system when the
        // detection starts, not before the window first shows (the answer can take a while).
        ReadPlatformIntoSession();
        RunDeviceDetection();
        break;
    default:
        break;
    }
}

void TMainForm::InstallDeviceExitBtnIBClick() {
    close();
}

void TMainForm::HideInstallDeviceStepControls() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{InstallDeviceStep1IB, InstallDeviceStep2IB, InstallDeviceStep3IB,
                                         InstallDeviceP1DescIB, InstallDeviceP2DescIB, InstallDeviceP3DescIB,
                                         InstallDeviceP4MsgIB, InstallDevice100SB, InstallDevicePercentSB}) {
        if (control->isVisible()) {
            control->hide();
        }
    }
}

void TMainForm::ShowInstallDeviceStep(int step) {
    struct StepPictures {
        TPictureControl* Illustration;
        TPictureControl* Description;
        const char16_t* DescriptionName;
        const char16_t* StepMessageName;
    };
    const StepPictures steps[3] = {
        {InstallDeviceStep1IB, InstallDeviceP1DescIB, u"IDP1MSG", u"IDSTEP1MSG"},
        {InstallDeviceStep2IB, InstallDeviceP2DescIB, u"IDP2MSG", u"IDSTEP2MSG"},
        {InstallDeviceStep3IB, InstallDeviceP3DescIB, u"IDP3MSG", u"IDSTEP3MSG"},
    };
    if (step < 1 || step > 3) {
        return;
    }
    const StepPictures& pictures = steps[step - 1];
    pictures.Illustration->show();
    ShowPicture(pictures.Description, pictures.DescriptionName);
    LoadPicture(InstallDeviceStepMsgIB, pictures.StepMessageName);
}

void TMainForm::HandOverToInternetSetting() {
    EnsureAllPagesBuilt();
    ForceNormalFace(installDeviceFaces_.Next);
    ShowPicture(InternetSettingP0DescIB, u"ISP0MSG");
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP0MSG");
    InternetSettingPL->raise();
    Session().InternetSettingStep = 0;
    InternetSettingNextBtnIBClick();
}

void TMainForm::ReadPlatformIntoSession() {
    const PlatformProfile platform = ReadPlatformProfile();
    SessionState& session = Session();
    session.IsNtFamily = platform.IsNtFamily;
    session.IsVistaOrLater = platform.IsVistaOrLater;
}
