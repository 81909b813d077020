#pragma once

#include "app/SessionState.h"
#include "steps/HostPort.h"
#include "steps/PcNetworkPort.h"
#include "steps/RouterPlaceNote.h"
#include "steps/RouterPort.h"
#include "steps/StepOutcome.h"
#include "steps/WaitPort.h"

#include <string>

// The link of the network diagram that a failed check crosses out: from the PC to the router (LAN) or
// from the router to the internet (WAN).
enum class FailedLink { None, Lan, Wan };

struct StatusCheckOutcome {
    // A failure's code is the one the page shows: Support from the run's third failure on.
    StepOutcome Result;
    // The crossed-out link of a failure; None otherwise.
    FailedLink Link = FailedLink::None;
    // The closing page's note, from a passed check; None otherwise.
    RouterPlaceNote Note = RouterPlaceNote::None;
};

// Network Status step 1: checks each link from the PC to the internet. After a second's wait reads the
// router's WAN state, wakes its way out with a ping of the internet probe address, reads the network
// page until it names a usable WAN gateway (up to 15 reads), pings the gateway (and for Static IP the
// DNS server), and where the browser goes through a proxy tests that the proxy can be reached.
//
// Writes the session's WanGateway, WanDns, WanAddress and ProxyAddress as read, and counts a failure in
// NetworkStatusRetryCount; reads WanType, RouterUrl, AdminPassword and RouterAddress.
class StatusCheckStep {
public:
    StatusCheckStep(WaitPort& wait, PcNetworkPort& network, RouterPort& router, HostPort& host,
                    SessionState& session);

    // The check, with `probeAddress` as the internet's address to ping and whose web pages' proxy to read.
    StatusCheckOutcome Run(const std::string& probeAddress);

private:
    // The reads of the network page; false when none named a usable gateway in a valid page.
    bool ReadUsableGateway();
    // The pings and the proxy after the WAN state was read as up; the failure, or None.
    StatusCheckOutcome CheckTheWayOut(const std::string& probeAddress);
    bool LoggedPing(const char* what, const std::string& address);
    bool LoggedProxyRead(const std::string& pageHost);
    RouterPlaceNote LoggedNote() const;

    WaitPort& wait_;
    PcNetworkPort& network_;
    RouterPort& router_;
    HostPort& host_;
    SessionState& session_;
};
