// Network Status step 1: the window's side of the status check (steps/StatusCheckStep.cpp), which
// checks each link from the PC to the internet.
#include "app/ProgramSettings.h"
#include "app/SessionState.h"
#include "steps/StatusCheckStep.h"
#include "steps/live/LiveStepPorts.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

void TMainForm::RunNetworkStatusCheck() {
    SessionState& session = Session();
    wanNote_ = WanNote::None;
    NetworkStatusStep2MsgIB->hide();
    NetworkStatusStep2ImgIB->hide();
    NetworkStatusStep1ImgIB->show();
    ShowPicture(NetworkStatusStep1MsgIB, u"NSP1MSG");
    ShowPicture(NetworkStatusStepMsgIB, u"NSSTEP1MSG");
    LiveStepPorts ports;
    StatusCheckStep step(ports.Wait, ports.Network, ports.Router, ports.Host, session);
    const StatusCheckOutcome outcome = step.Run(Settings().InternetProbeAddress);

    switch (outcome.Result.End) {
    case StepEnd::Cancelled:
        return; // the window was closed meanwhile: nothing more is shown
    case StepEnd::Passed:
        wanNote_ = outcome.Note;
        NetworkStatusNextBtnIBClick();
        return;
    case StepEnd::Failed:
        session.NetworkStatusErrorPending = true;
        session.ErrorCode = outcome.Result.Code;
        // The failed link is crossed out on the diagram.
        (outcome.Link == FailedLink::Lan ? NetworkStatusLANErrIB : NetworkStatusWANErrIB)->show();
        if (outcome.Result.Code == ErrorId::ProxyUnreachable) {
            ShowProxyDialog();
        } else {
            ShowMessageDialog();
        }
        return;
    }
}
