#pragma once

#include "app/SessionState.h"
#include "steps/HostPort.h"
#include "steps/RouterPort.h"
#include "steps/StepOutcome.h"
#include "steps/WaitPort.h"

#include <optional>
#include <string>

// Internet Setting step 1, going forward: asks the router which kind of internet connection it sees on
// its WAN port, and sets the session's WanType to it. PPPoE unless the router says otherwise in time;
// no answer is not an error here. Where the router cannot tell, a VPN profile of the PC's suggests the
// provider's kind. Never fails: passed, or cancelled when the window was closed meanwhile.
class ConnectionTypeStep {
public:
    ConnectionTypeStep(WaitPort& wait, RouterPort& router, HostPort& host, SessionState& session);

    StepOutcome Run();
    // The state page as the router answered it; none without an answer.
    const std::optional<std::string>& Page() const { return page_; }

private:
    WaitPort& wait_;
    RouterPort& router_;
    HostPort& host_;
    SessionState& session_;
    std::optional<std::string> page_;
};

// The VPN kind that the PC's profiles (loaded last) suggest: L2TP before PPTP; none without either.
std::optional<int> VpnKindInPhonebook(HostPort& host);
