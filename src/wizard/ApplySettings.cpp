// Internet Setting step 6: sending the settings, restarting the router and waiting for it.
#include "app/PumpDelay.h"
#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"
#include "netprobe/ICMP.h"
#include "platform/RunCancellation.h"
#include "router/RouterCommands.h"
#include "ui/PictureCatalog.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/ProgressBar.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::uint32_t BarPauseMs = 100;
// The router takes the internet settings before it is ready for the wireless ones.
constexpr std::uint32_t BetweenCommandsMs = 1500;
// Echo requests until the restarted router answers.
constexpr int RouterBackAttempts = 10;
constexpr ErrorId ApplyFailedCode = ErrorId::SettingsNotTaken;

} // namespace

void TMainForm::ApplySettings() {
    SessionState& session = Session();
    const int fullWidth = InternetSetting100SB->width();
    // False when the window was closed meanwhile: the sending then ends at once, sends nothing more and
    // shows nothing more; what the router took stays as it is.
    const auto barAt = [this](int width) {
        if (RunCancelled()) {
            return false;
        }
        SetProgressWidth(InternetSettingPercentSB, width);
        PumpDelay(BarPauseMs);
        return !RunCancelled();
    };

    ForceNormalFace(internetSettingFaces_.Next);
    ShowPicture(InternetSettingP4Desc2IB, u"ISP4MSG2");
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP4MSG");
    StartProgressBar(InternetSetting100SB, InternetSettingPercentSB);
    ForgetSentWireless();
    PumpDelay(BarPauseMs);
    if (RunCancelled()) {
        return;
    }

    // The texts that passed the input checks are the texts sent. A command that cannot be built
    // whole is not sent and fails the step.
    // Only the kinds of the settings are logged, never their values.
    RunStep wanStep(ApplyLog(), "the internet settings for " + WanTypeText(session.WanType));
    bool ok = SendWanSettings(WanFormTexts());
    wanStep.Done(ok ? "taken" : "not taken: not answered, or too long to send whole");
    if (!barAt(fullWidth / 4)) {
        return;
    }
    if (ok) {
        PumpDelay(BetweenCommandsMs);
        if (RunCancelled()) {
            return;
        }
        const WirelessSettingsForm wireless = WirelessFormTexts();
        RunStep wirelessStep(ApplyLog(),
                             "the wireless settings with " + SecurityText(wireless.SecurityIndex));
        ok = SendWirelessSettings(wireless);
        if (ok) {
            KeepSentWireless(wireless); // for the closing page's QR code
        }
        wirelessStep.Done(ok ? "taken" : "not taken: not answered, or too long to send whole");
    }
    if (!barAt(2 * (fullWidth / 4))) {
        return;
    }
    if (ok) {
        RunStep rebootStep(ApplyLog(), "the restart");
        ok = SendReboot();
        rebootStep.Done(ok ? "taken, and the router given its time to go down" : "not taken");
        if (!barAt(3 * (fullWidth / 4))) {
            return;
        }
    }
    if (ok) {
        const std::string router = DottedQuadText(session.RouterAddress);
        RunStep pingStep(ProbesLog(), "ping of the restarted router " + router + ", up to " +
                                          std::to_string(RouterBackAttempts) + " attempts");
        const PingResult ping = Ping(router, RouterBackAttempts);
        ok = ping.Answered;
        pingStep.Done(PingResultText(ping));
    }
    if (!barAt(fullWidth)) {
        return;
    }

    if (ok) {
        RunStep::Note(ApplyLog(), "sending the settings", "done: on to Network Status");
        NetworkStatusPL->raise();
        session.NetworkStatusStep = 0;
        NetworkStatusNextBtnIBClick();
        return;
    }
    session.InternetSettingErrorPending = true;
    session.ErrorCode = ApplyFailedCode;
    RunStep::Note(ApplyLog(), "sending the settings",
                  "failed with error code " + std::to_string(CodeNumber(ApplyFailedCode)));
    ShowMessageDialog();
}
