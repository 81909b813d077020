/*
 * Settles the session's connection type from the router's state page, with the PC's VPN profiles
 * as second source when the page's marker is unrecognised.
 */
#include "steps/ConnectionTypeStep.h"

#include "router/RouterPageParsing.h"

ConnectionTypeStep::ConnectionTypeStep(WaitPort& wait, RouterPort& router, HostPort& host,
                                       SessionState& session)
    : wait_(wait), router_(router), host_(host), session_(session) {}

StepOutcome ConnectionTypeStep::Run() {
    // Set before the read, so that no answer, a cancelled read or a page without a marker leaves
    // PPPoE and not the type of an earlier run.
    session_.WanType = WanTypePppoe;
    page_ = router_.ReadConnectionTypePage(session_.RouterUrl, session_.AdminPassword);
    if (!page_ || wait_.RunCancelled()) {
        return wait_.RunCancelled() ? StepOutcome::Cancelled() : StepOutcome::Passed();
    }
    switch (FindStateMarker(*page_)) {
    case StateMarker::Unrecognised:
        // The router cannot tell.
        if (host_.LoadPhonebook()) {
            // Profiles of neither VPN kind lead back to PPPoE.
            session_.WanType = VpnKindInPhonebook(host_).value_or(WanTypePppoe);
        }
        break;
    case StateMarker::Pppoe:
        session_.WanType = WanTypePppoe;
        break;
    case StateMarker::DynamicIp:
        session_.WanType = WanTypeDynamicIp;
        break;
    case StateMarker::None:
        break;
    }
    // The phonebook is read over the system bus, which the closed window may have cut short.
    return wait_.RunCancelled() ? StepOutcome::Cancelled() : StepOutcome::Passed();
}

// Looks only at what the host has already loaded, so LoadPhonebook must have succeeded first.
std::optional<int> VpnKindInPhonebook(HostPort& host) {
    if (host.PhonebookHasVpnEntry(WanTypeL2tp)) {
        return WanTypeL2tp;
    }
    if (host.PhonebookHasVpnEntry(WanTypePptp)) {
        return WanTypePptp;
    }
    return std::nullopt;
}
