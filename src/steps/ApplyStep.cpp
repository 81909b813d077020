#include "steps/ApplyStep.h"

#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "netprobe/ICMP.h"
#include "steps/BarStage.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr std::uint32_t BarPauseMs = 100;
// The router takes the internet settings before it is ready for the wireless ones.
constexpr std::uint32_t BetweenCommandsMs = 1500;
// Echo requests until the restarted router answers.
constexpr int RouterBackAttempts = 10;
constexpr ErrorId ApplyFailedCode = ErrorId::SettingsNotTaken;
constexpr const char* NotTaken = "not taken: not answered, or too long to send whole";

} // namespace

ApplyStep::ApplyStep(WaitPort& wait, PcNetworkPort& network, RouterPort& router, const SessionState& session,
                     ShowBarWidth showBar)
    : wait_(wait), network_(network), router_(router), session_(session), showBar_(std::move(showBar)) {}

// False when the window was closed meanwhile: the sending then ends at once, sends nothing more and
// shows nothing more; what the router took stays as it is.
bool ApplyStep::BarAt(int width) {
    return ShowBarStage(wait_, showBar_, width, BarPauseMs);
}

ApplyOutcome ApplyStep::Run(int fullWidth, const WanSettingsForm& wan, const WirelessSettingsForm& wireless) {
    ApplyOutcome outcome{StepOutcome::Cancelled(), std::nullopt};
    wait_.Pause(BarPauseMs);
    if (wait_.RunCancelled()) {
        return outcome;
    }

    // A command that cannot be built whole is not sent and fails the step. Only the kinds of the
    // settings are logged, never their values.
    RunStep wanStep(ApplyLog(), "the internet settings for " + WanTypeText(session_.WanType));
    bool ok = router_.SendWanSettings(wan);
    wanStep.Done(ok ? "taken" : NotTaken);
    if (!BarAt(fullWidth / 4)) {
        return outcome;
    }
    if (ok) {
        wait_.Pause(BetweenCommandsMs);
        if (wait_.RunCancelled()) {
            return outcome;
        }
        RunStep wirelessStep(ApplyLog(),
                             "the wireless settings with " + SecurityText(wireless.SecurityIndex));
        ok = router_.SendWirelessSettings(wireless);
        if (ok) {
            outcome.TakenWireless = wireless;
        }
        wirelessStep.Done(ok ? "taken" : NotTaken);
    }
    if (!BarAt(2 * (fullWidth / 4))) {
        return outcome;
    }
    if (ok) {
        RunStep rebootStep(ApplyLog(), "the restart");
        ok = router_.SendReboot();
        rebootStep.Done(ok ? "taken, and the router given its time to go down" : "not taken");
        if (!BarAt(3 * (fullWidth / 4))) {
            return outcome;
        }
    }
    if (ok) {
        const std::string router = DottedQuadText(session_.RouterAddress);
        RunStep pingStep(ProbesLog(), "ping of the restarted router " + router + ", up to " +
                                          std::to_string(RouterBackAttempts) + " attempts");
        const PingResult ping = network_.Ping(router, RouterBackAttempts);
        ok = ping.Answered;
        pingStep.Done(PingResultText(ping));
    }
    if (!BarAt(fullWidth)) {
        return outcome;
    }

    if (ok) {
        RunStep::Note(ApplyLog(), "sending the settings", "done: on to Network Status");
        outcome.Result = StepOutcome::Passed();
        return outcome;
    }
    RunStep::Note(ApplyLog(), "sending the settings",
                  "failed with error code " + std::to_string(CodeNumber(ApplyFailedCode)));
    outcome.Result = StepOutcome::Failed(ApplyFailedCode);
    return outcome;
}
