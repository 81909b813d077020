// Internet Setting step 6: sending the settings, restarting the router and waiting for it.
#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "netprobe/ICMP.h"
#include "router/RouterCommands.h"
#include "ui/PictureCatalog.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/ProgressBar.h"

#include <cstdint>

namespace {

constexpr std::uint32_t BarPauseMs = 100;
// The router takes the internet settings before it is ready for the wireless ones.
constexpr std::uint32_t BetweenCommandsMs = 1500;
// Echo requests until the restarted router answers.
constexpr int RouterBackAttempts = 10;
constexpr int ApplyFailedCode = 11010;

} // namespace

void TMainForm::ApplySettings() {
    SessionState& session = Session();
    const int fullWidth = InternetSetting100SB->width();
    const auto barAt = [this](int width) {
        SetProgressWidth(InternetSettingPercentSB, width);
        PumpDelay(BarPauseMs);
    };

    ForceNormalFace(internetSettingFaces_.Next);
    ShowPicture(InternetSettingP4Desc2IB, u"ISP4MSG2");
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP4MSG");
    StartProgressBar(InternetSetting100SB, InternetSettingPercentSB);
    ForgetSentWireless();
    PumpDelay(BarPauseMs);

    // The texts that passed the input checks are the texts sent. A command that cannot be built
    // whole is not sent and fails the step.
    bool ok = SendWanSettings(WanFormTexts());
    barAt(fullWidth / 4);
    if (ok) {
        PumpDelay(BetweenCommandsMs);
        const WirelessSettingsForm wireless = WirelessFormTexts();
        ok = SendWirelessSettings(wireless);
        if (ok) {
            KeepSentWireless(wireless); // for the closing page's QR code
        }
    }
    barAt(2 * (fullWidth / 4));
    if (ok) {
        ok = SendReboot();
        barAt(3 * (fullWidth / 4));
    }
    if (ok) {
        ok = PingWithRetries(DottedQuadText(session.RouterAddress), RouterBackAttempts);
    }
    barAt(fullWidth);

    if (ok) {
        NetworkStatusPL->raise();
        session.NetworkStatusStep = 0;
        NetworkStatusNextBtnIBClick();
        return;
    }
    session.InternetSettingErrorPending = true;
    session.ErrorCode = ApplyFailedCode;
    ShowMessageDialog();
}
