#include "steps/DetectionStep.h"

#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "netprobe/DhcpProbe.h"
#include "platform/NetprobeProtocol.h"
#include "steps/BarStage.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr std::uint16_t AddressTries = 10;
// The pause after each stage, so that the user sees the bar grow.
constexpr std::uint32_t StagePauseMs = 200;

// The router can be reached with the PC's fixed settings when it is in the PC's network (the first
// three bytes; the mask is not consulted) and is the PC's gateway.
bool RouterMatchesFixedSettings(const Ipv4Bytes& router, const Ipv4Bytes& pc, const Ipv4Bytes& gateway) {
    return std::equal(router.begin(), router.begin() + 3, pc.begin()) && router == gateway;
}

// The adapter as the address stage found it, for the log.
std::string AdapterText(const AdapterReading& adapter) {
    return DottedQuadText(adapter.Address) + " on " + PrintableText(adapter.Name) +
           (adapter.Dhcp ? " (from DHCP)" : " (fixed)") + ", gateway " + DottedQuadText(adapter.Gateway);
}

std::string CodeText(ErrorId code) {
    return std::to_string(CodeNumber(code));
}

} // namespace

DetectionStep::DetectionStep(WaitPort& wait, PcNetworkPort& network, RouterPort& router,
                             SessionState& session, ShowBarWidth showBar)
    : wait_(wait), network_(network), router_(router), session_(session), showBar_(std::move(showBar)) {}

bool DetectionStep::StageDone(int width) {
    return ShowBarStage(wait_, showBar_, width, StagePauseMs);
}

StepOutcome DetectionStep::Fail(ErrorId code) {
    RunStep::Note(DetectionLog(), "the detection", "failed with error code " + CodeText(code));
    return StepOutcome::Failed(code);
}

StepOutcome DetectionStep::Run(int fullWidth) {
    RunStep::Note(DetectionLog(), "NetworkManager on the system bus",
                  session_.IsVistaOrLater ? "not reachable: the user is asked to switch the adapter to DHCP"
                                          : "reachable");
    wait_.Pause(StagePauseMs);
    if (wait_.RunCancelled()) {
        return StepOutcome::Cancelled();
    }

    RunStep addressStep(DetectionLog(), "the adapter's address, " + std::to_string(AddressTries) + " tries");
    const std::optional<AdapterReading> adapter = network_.WaitForAddress(AddressTries);
    if (adapter) {
        session_.PcAddress = adapter->Address;
        CurrentRunRecord().AdapterName = adapter->Name;
        addressStep.Done(AdapterText(*adapter));
    } else {
        addressStep.Done("no adapter with an address");
    }
    if (!StageDone(fullWidth / 7)) {
        return StepOutcome::Cancelled();
    }
    if (!adapter) {
        return Fail(ErrorId::NoAddress);
    }

    // Only the old systems need the link check; on the others the stage counts as passed.
    bool linkUp = true;
    if (!session_.IsNtFamily) {
        RunStep linkStep(DetectionLog(), "the link of the packet driver's first adapter");
        linkUp = network_.FirstAdapterLinkUp();
        linkStep.Done(linkUp ? "up" : "down, or the adapter cannot be read");
    }
    if (!StageDone(fullWidth / 5)) {
        return StepOutcome::Cancelled();
    }
    if (!linkUp) {
        return Fail(ErrorId::NoAddress);
    }

    session_.PcGateway = adapter->Gateway;
    session_.RouterAddress[0] = 0;
    session_.RouterUrl.clear();
    RunStep discoveryStep(ProbesLog(), "the discovery: \"QD\" broadcast to UDP port 9 on " +
                                           PrintableText(adapter->Name) + ", waiting 1000 ms");
    const std::optional<Ipv4Bytes> router = network_.DiscoverRouter(
        adapter->Name, {session_.PcAddress, adapter->PrefixLength, session_.PcGateway});
    if (router) {
        session_.RouterAddress = *router;
    }
    discoveryStep.Done(router ? "answer from " + DottedQuadText(session_.RouterAddress) : "no answer");
    if (!StageDone((2 * fullWidth) / 4)) {
        return StepOutcome::Cancelled();
    }
    if (!router) {
        return Fail(ErrorId::NoAddress);
    }
    session_.RouterUrl = "http://" + DottedQuadText(session_.RouterAddress);

    const ErrorId reachFailure = LoginOrProbe(*adapter);
    if (!StageDone((3 * fullWidth) / 4)) {
        return StepOutcome::Cancelled();
    }
    if (reachFailure == ErrorId::DhcpServerFound && session_.IsVistaOrLater) {
        // The program cannot switch the adapter itself: the message asks the user to do it.
        RunStep::Note(DetectionLog(), "the detection",
                      "failed with error code " + CodeText(reachFailure) +
                          "; NetworkManager cannot switch the adapter, so the user is asked to");
        return StepOutcome::Failed(reachFailure);
    }
    if (reachFailure != ErrorId::None) {
        return Fail(reachFailure);
    }

    const StateRead state = router_.ReadRouterState(session_.RouterUrl, session_.AdminPassword);
    if (!StageDone(fullWidth)) {
        return StepOutcome::Cancelled();
    }
    switch (state) {
    case StateRead::Up:
        break;
    case StateRead::Silent:
        return Fail(ErrorId::DetectionRouterSilent);
    case StateRead::WanDown:
        return Fail(ErrorId::DetectionWanDown);
    }
    RunStep::Note(DetectionLog(), "the detection", "passed: on to Internet Setting");
    return StepOutcome::Passed();
}

ErrorId DetectionStep::LoginOrProbe(const AdapterReading& adapter) {
    const std::string reachAsked =
        "whether the PC's settings reach the router " + DottedQuadText(session_.RouterAddress);
    if (adapter.Dhcp ||
        RouterMatchesFixedSettings(session_.RouterAddress, session_.PcAddress, session_.PcGateway)) {
        RunStep::Note(DetectionLog(), reachAsked,
                      adapter.Dhcp ? "yes, the adapter is on DHCP: logging in"
                                   : "yes, the router is the fixed gateway: logging in");
        const bool loggedIn = router_.ProbeLogin(session_.RouterUrl, session_.AdminPassword);
        RunStep::Note(DetectionLog(), "the login as admin",
                      loggedIn ? "accepted" : "refused or not answered");
        // The login is the test of the password: a router that does not answer it is taken to refuse it.
        return loggedIn ? ErrorId::None : ErrorId::WrongPassword;
    }

    RunStep::Note(DetectionLog(), reachAsked,
                  "no, the fixed address " + DottedQuadText(session_.PcAddress) + " with gateway " +
                      DottedQuadText(session_.PcGateway) + " does not: probing for a DHCP server");
    // The PC's fixed settings cannot reach the router: a DHCP server on the network means that the PC
    // would get fitting settings from it.
    RunStep dhcpStep(ProbesLog(),
                     "the DHCP probe: discover broadcast to UDP port 67 on " + PrintableText(adapter.Name) +
                         ", listening on port 68 for 2000 ms, through " + std::string(NetprobeProgramName));
    const HelperResult probe = network_.ProbeDhcpServer(adapter.Name);
    dhcpStep.Done(DhcpProbeResultText(probe));
    if (probe.Outcome != HelperOutcome::Answered) {
        return ErrorId::NoDhcpServer;
    }
    session_.AdapterName = adapter.Name;
    return session_.IsNtFamily ? ErrorId::DhcpServerFound : ErrorId::DhcpServerFoundOldSystem;
}
