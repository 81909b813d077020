#pragma once

#include "app/SessionState.h"
#include "router/RouterCommandText.h"
#include "steps/PcNetworkPort.h"
#include "steps/RouterPort.h"
#include "steps/StepOutcome.h"
#include "steps/WaitPort.h"

#include <optional>

// How the sending ended, and the wireless settings the router took on the way (whatever came after):
// the closing page shows them as a QR code.
struct ApplyOutcome {
    StepOutcome Result;
    std::optional<WirelessSettingsForm> TakenWireless;
};

// Internet Setting step 6: sends the internet settings, then after a pause the wireless settings, then
// the restart, and pings the restarted router until it answers. The bar shows W/4 after the internet
// settings, 2W/4 after the wireless ones, 3W/4 after the restart and W after the pings, each with a
// short pause; a command the router does not take ends the sending (nothing more is sent, the bar
// still goes on to W) with SettingsNotTaken. Reads the session's WanType and RouterAddress.
class ApplyStep {
public:
    ApplyStep(WaitPort& wait, PcNetworkPort& network, RouterPort& router, const SessionState& session,
              ShowBarWidth showBar);

    // The sending of the forms' texts, as they passed the input checks, with a bar `fullWidth` wide.
    ApplyOutcome Run(int fullWidth, const WanSettingsForm& wan, const WirelessSettingsForm& wireless);

private:
    // Shows the bar at `width` and pauses; false when the run is cancelled before or after.
    bool BarAt(int width);

    WaitPort& wait_;
    PcNetworkPort& network_;
    RouterPort& router_;
    const SessionState& session_;
    ShowBarWidth showBar_;
};
