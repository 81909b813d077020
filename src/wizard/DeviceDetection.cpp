// Install Device step 4: finding the router on the local network and logging in to it.
#include "app/PumpDelay.h"
#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"
#include "netprobe/DhcpProbe.h"
#include "netprobe/MyIPConfig.h"
#include "netprobe/PacketDriver.h"
#include "netprobe/RouterDiscovery.h"
#include "platform/NetprobeProtocol.h"
#include "platform/RunCancellation.h"
#include "router/RouterPages.h"
#include "ui/PictureCatalog.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/ProgressBar.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint16_t AddressTries = 10;
// The pause after each stage, so that the user sees the bar grow.
constexpr std::uint32_t StagePauseMs = 200;

constexpr ErrorId NoAddressCode = ErrorId::NoAddress;

// The link of the first adapter of the packet driver, on systems that need the check. The adapter
// is closed again whenever the list could be read, whatever happened after.
bool FirstAdapterLinkUp() {
    if (!ListPacketAdapters()) {
        return false;
    }
    bool linkUp = false;
    if (OpenPacketAdapter(0)) {
        // The link flag decides, not whether the query itself succeeded.
        QueryLinkUp(0, linkUp);
    }
    ClosePacketAdapter(0);
    return linkUp;
}

// The router can be reached with the PC's fixed settings when it is in the PC's network (the first
// three bytes; the mask is not consulted) and is the PC's gateway.
bool RouterMatchesFixedSettings(const Ipv4Bytes& router, const Ipv4Bytes& pc, const Ipv4Bytes& gateway) {
    return std::equal(router.begin(), router.begin() + 3, pc.begin()) && router == gateway;
}

// The adapter as the address stage found it, for the log.
std::string AdapterText(const CMyIPConfig& ipConfig, const Ipv4Bytes& address) {
    return DottedQuadText(address) + " on " + PrintableText(ipConfig.GetAdapterName()) +
           (ipConfig.DhcpEnabled != 0 ? " (from DHCP)" : " (fixed)") + ", gateway " +
           DottedQuadText(ipConfig.GetGateway());
}

void NoteFailure(ErrorId code) {
    RunStep::Note(DetectionLog(), "the detection",
                  "failed with error code " + std::to_string(CodeNumber(code)));
}

} // namespace

void TMainForm::RunDeviceDetection() {
    SessionState& session = Session();
    const int fullWidth = InstallDevice100SB->width();
    CMyIPConfig ipConfig;
    session.InstallDeviceErrorPending = false;

    // False when the window was closed meanwhile: the detection then ends at once, without a word.
    const auto stageDone = [this](int width) {
        if (RunCancelled()) {
            return false;
        }
        SetProgressWidth(InstallDevicePercentSB, width);
        PumpDelay(StagePauseMs);
        return !RunCancelled();
    };
    const auto fail = [this, &session](ErrorId code) {
        session.InstallDeviceErrorPending = true;
        session.ErrorCode = code;
        NoteFailure(code);
        ShowMessageDialog();
    };

    RunStep::Note(DetectionLog(), "NetworkManager on the system bus",
                  session.IsVistaOrLater ? "not reachable: the user is asked to switch the adapter to DHCP"
                                         : "reachable");
    ShowPicture(InstallDeviceP4MsgIB, u"IDP4MSG");
    LoadPicture(InstallDeviceStepMsgIB, u"IDSTEP4MSG");
    StartProgressBar(InstallDevice100SB, InstallDevicePercentSB);
    PumpDelay(StagePauseMs);
    if (RunCancelled()) {
        return;
    }

    RunStep addressStep(DetectionLog(), "the adapter's address, " + std::to_string(AddressTries) + " tries");
    const bool addressFound = ipConfig.WaitForAddress(AddressTries, &session.PcAddress);
    if (addressFound) {
        CurrentRunRecord().AdapterName = ipConfig.GetAdapterName();
        addressStep.Done(AdapterText(ipConfig, session.PcAddress));
    } else {
        addressStep.Done("no adapter with an address");
    }
    if (!stageDone(fullWidth / 7)) {
        return;
    }
    if (!addressFound) {
        fail(NoAddressCode);
        return;
    }

    // Only the old systems need the link check; on the others the stage counts as passed.
    bool linkUp = true;
    if (!session.IsNtFamily) {
        RunStep linkStep(DetectionLog(), "the link of the packet driver's first adapter");
        linkUp = FirstAdapterLinkUp();
        linkStep.Done(linkUp ? "up" : "down, or the adapter cannot be read");
    }
    if (!stageDone(fullWidth / 5)) {
        return;
    }
    if (!linkUp) {
        fail(NoAddressCode);
        return;
    }

    session.PcGateway = ipConfig.GetGateway();
    session.RouterAddress[0] = 0;
    session.RouterUrl.clear();
    RunStep discoveryStep(ProbesLog(), "the discovery: \"QD\" broadcast to UDP port 9 on " +
                                           PrintableText(ipConfig.GetAdapterName()) + ", waiting 1000 ms");
    const bool routerAnswered = DiscoverRouter(
        ipConfig.GetAdapterName(), {session.PcAddress, ipConfig.GetPrefixLength(), session.PcGateway},
        session.RouterAddress);
    discoveryStep.Done(routerAnswered ? "answer from " + DottedQuadText(session.RouterAddress) : "no answer");
    if (!stageDone((2 * fullWidth) / 4)) {
        return;
    }
    if (!routerAnswered) {
        fail(NoAddressCode);
        return;
    }
    session.RouterUrl = "http://" + DottedQuadText(session.RouterAddress);

    bool warning = false;
    const std::string reachAsked =
        "whether the PC's settings reach the router " + DottedQuadText(session.RouterAddress);
    if (ipConfig.DhcpEnabled != 0 ||
        RouterMatchesFixedSettings(session.RouterAddress, session.PcAddress, session.PcGateway)) {
        RunStep::Note(DetectionLog(), reachAsked,
                      ipConfig.DhcpEnabled != 0 ? "yes, the adapter is on DHCP: logging in"
                                                : "yes, the router is the fixed gateway: logging in");
        const bool loggedIn = ProbeLogin(session.RouterUrl, session.AdminPassword);
        if (!loggedIn) {
            session.InstallDeviceErrorPending = true;
            session.ErrorCode = ErrorId::WrongPassword;
        }
        RunStep::Note(DetectionLog(), "the login as admin",
                      loggedIn ? "accepted" : "refused or not answered");
    } else {
        RunStep::Note(DetectionLog(), reachAsked,
                      "no, the fixed address " + DottedQuadText(session.PcAddress) + " with gateway " +
                          DottedQuadText(session.PcGateway) + " does not: probing for a DHCP server");
        // The PC's fixed settings cannot reach the router: a DHCP server on the network means that
        // the PC would get fitting settings from it.
        session.InstallDeviceErrorPending = true;
        RunStep dhcpStep(ProbesLog(), "the DHCP probe: discover broadcast to UDP port 67 on " +
                                          PrintableText(ipConfig.GetAdapterName()) +
                                          ", listening on port 68 for 2000 ms, through " +
                                          std::string(NetprobeProgramName));
        const HelperResult probe = ProbeDhcpServer(ipConfig.GetAdapterName());
        const bool dhcpAnswered = probe.Outcome == HelperOutcome::Answered;
        dhcpStep.Done(DhcpProbeResultText(probe));
        if (dhcpAnswered) {
            if (session.IsNtFamily) {
                session.ErrorCode = ErrorId::DhcpServerFound;
                warning = session.IsVistaOrLater;
            } else {
                session.ErrorCode = ErrorId::DhcpServerFoundOldSystem;
            }
            session.AdapterName = ipConfig.GetAdapterName();
        } else {
            session.ErrorCode = ErrorId::NoDhcpServer;
        }
    }
    if (!stageDone((3 * fullWidth) / 4)) {
        return;
    }

    if (warning) {
        // The program cannot switch the adapter itself: the message asks the user to do it.
        RunStep::Note(DetectionLog(), "the detection",
                      "failed with error code " + std::to_string(CodeNumber(session.ErrorCode)) +
                          "; NetworkManager cannot switch the adapter, so the user is asked to");
        ShowMessageDialog();
        return;
    }
    if (session.InstallDeviceErrorPending) {
        NoteFailure(session.ErrorCode);
        ShowMessageDialog();
        return;
    }
    const StateRead state = ReadRouterState(session.RouterUrl, session.AdminPassword);
    const bool stateRead = state == StateRead::Up;
    if (!stateRead) {
        session.InstallDeviceErrorPending = true;
        session.ErrorCode =
            state == StateRead::Silent ? ErrorId::DetectionRouterSilent : ErrorId::DetectionWanDown;
    }
    if (!stageDone(fullWidth)) {
        return;
    }
    if (stateRead) {
        RunStep::Note(DetectionLog(), "the detection", "passed: on to Internet Setting");
        InstallDeviceNextBtnIBClick();
    } else {
        NoteFailure(session.ErrorCode);
        ShowMessageDialog();
    }
}
