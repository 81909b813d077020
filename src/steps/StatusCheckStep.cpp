#include "steps/StatusCheckStep.h"

#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "netprobe/ICMP.h"
#include "router/WanAddressRange.h"

#include <cstdint>
#include <string_view>

namespace {

// Each ping of the check is tried this often.
constexpr int PingAttempts = 3;
// The router is read this often for a WAN gateway, each read with its own wait.
constexpr int WanAddressReads = 15;
constexpr std::uint32_t BeforeTheFirstReadMs = 1000;
// A check that fails this often in one run sends the user to support.
constexpr int RetriesBeforeSupport = 3;

// What the proxy address begins with, before the proxy's host and port.
constexpr std::string_view ProxyScheme = "http://";

// The router's "no gateway" value.
bool IsUsableGateway(const std::string& gateway) {
    return !gateway.empty() && gateway.compare(0, 7, "0.0.0.0") != 0;
}

std::string CodeText(ErrorId code) {
    return std::to_string(CodeNumber(code));
}

std::string WanStateText(StateRead state) {
    switch (state) {
    case StateRead::Up:
        break;
    case StateRead::Silent:
        return "no answer, error code " + CodeText(ErrorId::StatusRouterSilent);
    case StateRead::WanDown:
        return "the link is down, error code " + CodeText(ErrorId::StatusWanDown);
    }
    return "up";
}

StatusCheckOutcome Passed() {
    return {StepOutcome::Passed(), FailedLink::None, RouterPlaceNote::None};
}

StatusCheckOutcome Failed(ErrorId code, FailedLink link) {
    return {StepOutcome::Failed(code), link, RouterPlaceNote::None};
}

} // namespace

StatusCheckStep::StatusCheckStep(WaitPort& wait, PcNetworkPort& network, RouterPort& router, HostPort& host,
                                 SessionState& session)
    : wait_(wait), network_(network), router_(router), host_(host), session_(session) {}

StatusCheckOutcome StatusCheckStep::Run(const std::string& probeAddress) {
    const StatusCheckOutcome cancelled{StepOutcome::Cancelled(), FailedLink::None, RouterPlaceNote::None};
    wait_.Pause(BeforeTheFirstReadMs);
    // Whenever the window was closed during a wait, the check ends there: nothing more is asked.
    if (wait_.RunCancelled()) {
        return cancelled;
    }

    RunStep wanStateStep(StatusLog(), "the router's WAN state");
    const StateRead wanState = router_.ReadWanState(session_.RouterUrl, session_.AdminPassword);
    wanStateStep.Done(WanStateText(wanState));
    StatusCheckOutcome outcome = Passed();
    if (wanState == StateRead::Silent) {
        // No answer is the LAN side, a link that is down the WAN side.
        outcome = Failed(ErrorId::StatusRouterSilent, FailedLink::Lan);
    } else if (wanState == StateRead::WanDown) {
        outcome = Failed(ErrorId::StatusWanDown, FailedLink::Wan);
    } else {
        outcome = CheckTheWayOut(probeAddress);
    }
    if (wait_.RunCancelled()) {
        return cancelled;
    }

    if (outcome.Result.End == StepEnd::Passed) {
        RunStep::Note(StatusLog(), "the network status check", "passed: on to the closing page");
        outcome.Note = LoggedNote();
        return outcome;
    }
    session_.NetworkStatusRetryCount += 1;
    const ErrorId cause = outcome.Result.Code;
    if (session_.NetworkStatusRetryCount >= RetriesBeforeSupport) {
        outcome.Result.Code = ErrorId::Support;
    }
    RunStep::Note(StatusLog(), "the network status check",
                  "failed with error code " + CodeText(cause) + " and the " +
                      (outcome.Link == FailedLink::Lan ? "LAN" : "WAN") + " cross, failure " +
                      std::to_string(session_.NetworkStatusRetryCount) + " of the run" +
                      (outcome.Result.Code != cause ? "; shown as " + CodeText(outcome.Result.Code) : ""));
    return outcome;
}

StatusCheckOutcome StatusCheckStep::CheckTheWayOut(const std::string& probeAddress) {
    // Wakes the router's way out; whether the probe host answers changes nothing.
    LoggedPing("the internet probe address", probeAddress);

    const bool gatewayRead = ReadUsableGateway();
    if (wait_.RunCancelled()) {
        // The window was closed: no more pings.
        return Passed();
    }
    if (!gatewayRead) {
        // No way out from the router: does it still answer on the LAN side?
        if (LoggedPing("the router", DottedQuadText(session_.RouterAddress))) {
            return Failed(ErrorId::WanSettings, FailedLink::Wan);
        }
        return Failed(ErrorId::RouterUnreachable, FailedLink::Lan);
    }
    if (!LoggedPing("the WAN gateway", session_.WanGateway)) {
        return Failed(ErrorId::WanSettings, FailedLink::Wan);
    }
    if (session_.WanType == WanTypeStaticIp && !LoggedPing("the DNS server", session_.WanDns)) {
        return Failed(ErrorId::DnsServer, FailedLink::Wan);
    }
    if (LoggedProxyRead(probeAddress) && !host_.TestProxyReach(session_.ProxyAddress)) {
        return Failed(ErrorId::ProxyUnreachable, FailedLink::Wan);
    }
    return Passed();
}

bool StatusCheckStep::ReadUsableGateway() {
    bool valid = true;
    for (int read = 0; read < WanAddressReads && !wait_.RunCancelled(); ++read) {
        RunStep readStep(StatusLog(), "the router's WAN addresses, read " + std::to_string(read + 1) +
                                          " of " + std::to_string(WanAddressReads));
        valid = router_.ReadWanAddresses(session_.RouterUrl, session_.AdminPassword, session_.WanGateway,
                                         session_.WanDns, session_.WanAddress) == WanAddressRead::Valid;
        const bool usable = IsUsableGateway(session_.WanGateway);
        readStep.Done("gateway \"" + PrintableText(session_.WanGateway) + "\", DNS server \"" +
                      PrintableText(session_.WanDns) + "\"" + (usable ? "" : ": no usable gateway"));
        if (usable) {
            return valid;
        }
        valid = false;
    }
    return valid;
}

bool StatusCheckStep::LoggedPing(const char* what, const std::string& address) {
    RunStep step(ProbesLog(), "ping of " + std::string(what) + " " + PrintableText(address) + ", up to " +
                                  std::to_string(PingAttempts) + " attempts");
    const PingResult result = network_.Ping(address, PingAttempts);
    step.Done(PingResultText(result));
    return result.Answered;
}

// The browser's proxy, as the check reads it: the run record keeps only the proxy's host and port.
bool StatusCheckStep::LoggedProxyRead(const std::string& pageHost) {
    RunStep step(ProxyLog(), "the browser's proxy for a web page on " + PrintableText(pageHost));
    const bool found = host_.ReadBrowserProxy(pageHost, session_.ProxyAddress);
    std::string hostAndPort = found && session_.ProxyAddress.starts_with(ProxyScheme)
                                  ? session_.ProxyAddress.substr(ProxyScheme.size())
                                  : "";
    step.Done(hostAndPort.empty() ? "none" : PrintableText(hostAndPort));
    CurrentRunRecord().Proxy = std::move(hostAndPort);
    return found;
}

// Where the passed check found the router, for the closing page's note, with its line in the log.
RouterPlaceNote StatusCheckStep::LoggedNote() const {
    const bool gatewayTells = session_.WanType == WanTypeDynamicIp || session_.WanType == WanTypeStaticIp;
    const WanAddressRange range = RangeOfRouterPlace(session_.WanAddress, session_.WanGateway, gatewayTells);
    const bool named = !session_.WanAddress.empty() && session_.WanAddress != "0.0.0.0";
    std::string seen = named ? "the router's WAN address " + PrintableText(session_.WanAddress)
                             : "no WAN address on the network page, " +
                                   (gatewayTells ? "the WAN gateway " + PrintableText(session_.WanGateway)
                                                 : std::string("and the WAN gateway does not tell for this "
                                                               "connection type"));
    RouterPlaceNote note = RouterPlaceNote::None;
    if (range == WanAddressRange::Private) {
        seen += " is private: another router stands in front of it; the closing page says so";
        note = RouterPlaceNote::DoubleNat;
    } else if (range == WanAddressRange::Shared) {
        seen += " is shared by the provider; the closing page says so";
        note = RouterPlaceNote::SharedAddress;
    } else {
        seen += ": nothing to tell";
    }
    RunStep::Note(StatusLog(), "where the router stands", seen);
    return note;
}
