// Internet Setting step 6: the window's side of the sending (steps/ApplyStep.cpp), which sends the
// settings, restarts the router and waits for it.
#include "app/SessionState.h"
#include "steps/ApplyStep.h"
#include "steps/live/LiveStepPorts.h"
#include "ui/PictureCatalog.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/ProgressBar.h"

void TMainForm::ApplySettings() {
    SessionState& session = Session();
    const int fullWidth = InternetSetting100SB->width();

    ForceNormalFace(internetSettingFaces_.Next);
    ShowPicture(InternetSettingP4Desc2IB, u"ISP4MSG2");
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP4MSG");
    StartProgressBar(InternetSetting100SB, InternetSettingPercentSB);
    ForgetSentWireless();
    LiveStepPorts ports;
    ApplyStep step(ports.Wait, ports.Network, ports.Router, session,
                   [this](int width) { SetProgressWidth(InternetSettingPercentSB, width); });
    // The texts that passed the input checks are the texts sent.
    const ApplyOutcome outcome = step.Run(fullWidth, WanFormTexts(), WirelessFormTexts());
    if (outcome.TakenWireless) {
        KeepSentWireless(*outcome.TakenWireless); // for the closing page's QR code
    }

    switch (outcome.Result.End) {
    case StepEnd::Cancelled:
        return; // the window was closed meanwhile: nothing more is shown; what the router took stays
    case StepEnd::Passed:
        NetworkStatusPL->raise();
        session.NetworkStatusStep = 0;
        NetworkStatusNextBtnIBClick();
        return;
    case StepEnd::Failed:
        session.InternetSettingErrorPending = true;
        session.ErrorCode = outcome.Result.Code;
        ShowMessageDialog();
        return;
    }
}
