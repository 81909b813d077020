#pragma once

#include "app/SessionState.h"
#include "steps/PcNetworkPort.h"
#include "steps/RouterPort.h"
#include "steps/StepOutcome.h"
#include "steps/WaitPort.h"

// Install Device step 4: finds the router on the local network and makes sure the wizard can log in to
// it. Reads the PC's adapter, on systems that need it checks its link, broadcasts the discovery,
// decides whether the PC's address settings reach the router, probes for a DHCP server when they do
// not, logs in and reads the router's state page; the bar grows after each stage, with a pause so that
// the user sees it grow.
//
// Writes the session's PcAddress, PcGateway, RouterAddress, RouterUrl and AdapterName; reads
// IsNtFamily, IsVistaOrLater and AdminPassword. Passed: the router answered the login and its state
// page says its internet side is up. A failure's code is the page's to keep, with its error flag.
class DetectionStep {
public:
    DetectionStep(WaitPort& wait, PcNetworkPort& network, RouterPort& router, SessionState& session,
                  ShowBarWidth showBar);

    // The detection with a bar `fullWidth` pixels wide (the stages show W/7, W/5, (2W)/4, (3W)/4, W).
    StepOutcome Run(int fullWidth);

private:
    // Shows the bar at `width` and pauses; false when the run is cancelled before or after.
    bool StageDone(int width);
    // The reachability decision and its outcome: the login, or the DHCP probe where the PC's fixed
    // settings cannot reach the router. None when the login was accepted.
    ErrorId LoginOrProbe(const AdapterReading& adapter);
    StepOutcome Fail(ErrorId code);

    WaitPort& wait_;
    PcNetworkPort& network_;
    RouterPort& router_;
    SessionState& session_;
    ShowBarWidth showBar_;
};
