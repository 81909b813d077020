// Install Device step 4: the window's side of the detection (steps/DetectionStep.cpp), which finds the
// router on the local network and logs in to it.
#include "app/SessionState.h"
#include "steps/DetectionStep.h"
#include "steps/live/LiveStepPorts.h"
#include "ui/PictureCatalog.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/ProgressBar.h"

void TMainForm::RunDeviceDetection() {
    SessionState& session = Session();
    const int fullWidth = InstallDevice100SB->width();
    session.InstallDeviceErrorPending = false;

    ShowPicture(InstallDeviceP4MsgIB, u"IDP4MSG");
    LoadPicture(InstallDeviceStepMsgIB, u"IDSTEP4MSG");
    StartProgressBar(InstallDevice100SB, InstallDevicePercentSB);
    LiveStepPorts ports;
    DetectionStep step(ports.Wait, ports.Network, ports.Router, session,
                       [this](int width) { SetProgressWidth(InstallDevicePercentSB, width); });
    const StepOutcome outcome = step.Run(fullWidth);

    switch (outcome.End) {
    case StepEnd::Cancelled:
        return; // the window was closed meanwhile: nothing more is shown
    case StepEnd::Passed:
        InstallDeviceNextBtnIBClick();
        return;
    case StepEnd::Failed:
        session.InstallDeviceErrorPending = true;
        session.ErrorCode = outcome.Code;
        ShowMessageDialog();
        return;
    }
}
