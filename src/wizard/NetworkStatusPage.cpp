// Navigation of the Network Status page: the status check, the closing summary, and the way back to
// the Internet Setting page.
#include "app/SessionState.h"
#include "platform/RunCancellation.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"
#include "wizard/StepFrame.h"

void TMainForm::NetworkStatusNextBtnIBClick() {
    // The window was closed: no step starts any more, also not one that a step would call next.
    if (RunCancelled()) {
        return;
    }
    SessionState& session = Session();
    session.NetworkStatusStep += 1;
    session.NetworkStatusErrorPending = false;
    CloseMessageDialog();
    CloseProxyDialog();
    HideNetworkStatusCrosses();
    HideJoinCode();
    HideWanNote();

    StepFrame frame(*this, Page::NetworkStatus);
    NetworkStatusNextBtnIB->show();
    switch (session.NetworkStatusStep) {
    case 1:
        RunNetworkStatusCheck();
        break;
    case 2:
        ShowNetworkStatusSummary();
        break;
    default:
        break;
    }
}

void TMainForm::NetworkStatusBackBtnIBClick() {
    // The window was closed: no step starts any more, also not one that a step would call next.
    if (RunCancelled()) {
        return;
    }
    SessionState& session = Session();
    session.NetworkStatusStep -= 1;
    session.NetworkStatusErrorPending = false;
    CloseMessageDialog();
    CloseProxyDialog();
    HideNetworkStatusCrosses();
    HideJoinCode();
    HideWanNote();

    StepFrame frame(*this, Page::NetworkStatus);
    // From step 1 or 2 this always holds; as an unsigned comparison a stray negative count leaves too.
    if (static_cast<unsigned>(session.NetworkStatusStep) < 2u) {
        ForceNormalFace(networkStatusFaces_.Back);
        // Through the hand-over of the Install Device page: Internet Setting step 1 with a new
        // connection type detection, without a new device detection.
        session.InstallDeviceStep = 4;
        session.InternetSettingStep = 0;
        InstallDeviceNextBtnIBClick();
    }
}

void TMainForm::NetworkStatusExitBtnIBClick() {
    close();
}

void TMainForm::NetworkStatusStep2ImgIBClick() {
    close();
}

void TMainForm::ShowNetworkStatusSummary() {
    NetworkStatusStep1MsgIB->hide();
    NetworkStatusStep1ImgIB->hide();
    NetworkStatusStep2ImgIB->show();
    ShowPicture(NetworkStatusStep2MsgIB, u"NSP2MSG");
    NetworkStatusStepMsgIB->hide();
    NetworkStatusNextBtnIB->hide();
    ShowJoinCode();
    ShowWanNote(wanNote_);
}

void TMainForm::HideNetworkStatusCrosses() {
    NetworkStatusISPErrIB->hide();
    NetworkStatusWANErrIB->hide();
    NetworkStatusLANErrIB->hide();
}
