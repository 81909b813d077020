// Install Device step 4: finding the router on the local network and logging in to it.
#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "netprobe/MyIPConfig.h"
#include "netprobe/PacketDriver.h"
#include "netprobe/RouterDiscovery.h"
#include "router/RouterPages.h"
#include "ui/MessageBox.h"
#include "ui/PictureCatalog.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"
#include "wizard/ProgressBar.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint16_t AddressTries = 10;
// The pause after each stage, so that the user sees the bar grow.
constexpr std::uint32_t StagePauseMs = 200;

constexpr int NoAddressCode = 10000;
constexpr int DhcpServerFoundCode = 10010;
constexpr int DhcpServerFoundOldSystemCode = 10011;
constexpr int NoDhcpServerCode = 10020;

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

} // namespace

void TMainForm::RunDeviceDetection() {
    SessionState& session = Session();
    const int fullWidth = InstallDevice100SB->width();
    CMyIPConfig ipConfig;
    session.InstallDeviceErrorPending = false;

    const auto stageDone = [this](int width) {
        SetProgressWidth(InstallDevicePercentSB, width);
        PumpDelay(StagePauseMs);
    };
    const auto fail = [this, &session](int code) {
        session.InstallDeviceErrorPending = true;
        session.ErrorCode = code;
        ShowMessageDialog();
    };

    ShowPicture(InstallDeviceP4MsgIB, u"IDP4MSG");
    LoadPicture(InstallDeviceStepMsgIB, u"IDSTEP4MSG");
    StartProgressBar(InstallDevice100SB, InstallDevicePercentSB);
    PumpDelay(StagePauseMs);

    const bool addressFound = ipConfig.WaitForAddress(AddressTries, &session.PcAddress);
    stageDone(fullWidth / 7);
    if (!addressFound) {
        fail(NoAddressCode);
        return;
    }

    // Only the old systems need the link check; on the others the stage counts as passed.
    const bool linkUp = session.IsNtFamily || FirstAdapterLinkUp();
    stageDone(fullWidth / 5);
    if (!linkUp) {
        fail(NoAddressCode);
        return;
    }

    session.PcGateway = ipConfig.GetGateway();
    session.RouterAddress[0] = 0;
    session.RouterUrl.clear();
    const bool routerAnswered = DiscoverRouter(ipConfig.GetAdapterName(), session.RouterAddress);
    stageDone((2 * fullWidth) / 4);
    if (!routerAnswered) {
        fail(NoAddressCode);
        return;
    }
    session.RouterUrl = "http://" + DottedQuadText(session.RouterAddress);

    bool warning = false;
    if (ipConfig.DhcpEnabled != 0 ||
        RouterMatchesFixedSettings(session.RouterAddress, session.PcAddress, session.PcGateway)) {
        ProbeLogin(session.RouterUrl, session.AdminPassword);
    } else {
        // The PC's fixed settings cannot reach the router: a DHCP server on the network means that
        // the PC would get fitting settings from it.
        session.InstallDeviceErrorPending = true;
        if (ProbeDhcpServer(ipConfig.GetAdapterName())) {
            if (session.IsNtFamily) {
                session.ErrorCode = DhcpServerFoundCode;
                warning = session.IsVistaOrLater;
            } else {
                session.ErrorCode = DhcpServerFoundOldSystemCode;
            }
            session.AdapterName = ipConfig.GetAdapterName();
        } else {
            session.ErrorCode = NoDhcpServerCode;
        }
    }
    stageDone((3 * fullWidth) / 4);

    if (warning) {
        // The program cannot switch the adapter itself: the user is asked to do it.
        MessageBox::Show(QStringLiteral("Warning"),
                         QStringLiteral("Please set your LAN network card to DHCP enable.\n\n"
                                        "And then run the utility again!"),
                         QMessageBox::Information);
        return;
    }
    if (session.InstallDeviceErrorPending) {
        ShowMessageDialog();
        return;
    }
    const bool stateRead = ReadRouterState(session.RouterUrl, session.AdminPassword);
    stageDone(fullWidth);
    if (stateRead) {
        InstallDeviceNextBtnIBClick();
    } else {
        ShowMessageDialog();
    }
}
