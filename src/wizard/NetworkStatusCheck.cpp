// Network Status step 1: checking each link from the PC to the internet.
#include "app/ProgramSettings.h"
#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "hostsettings/BrowserProxy.h"
#include "netprobe/ICMP.h"
#include "router/RouterPages.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <cstdint>

namespace {

// Each ping of the check is tried this often.
constexpr int PingAttempts = 3;
// The router is read this often for a WAN gateway, each read with its own wait.
constexpr int WanAddressReads = 15;
constexpr std::uint32_t BeforeTheFirstReadMs = 1000;
// A check that fails this often in one run sends the user to support.
constexpr int RetriesBeforeSupport = 3;

constexpr int RouterSilentCode = 12000;
constexpr int RouterUnreachableCode = 12010;
constexpr int WanSettingsCode = 12030;
constexpr int DnsServerCode = 12031;
constexpr int ProxyCode = 0x2F00;
constexpr int SupportCode = 12090;

// The router's "no gateway" value.
bool IsUsableGateway(const std::string& gateway) {
    return !gateway.empty() && gateway.compare(0, 7, "0.0.0.0") != 0;
}

} // namespace

void TMainForm::RunNetworkStatusCheck() {
    SessionState& session = Session();
    // The running result, and the link that failed, shown as a cross on the diagram.
    bool ok = true;
    TPictureControl* cross = nullptr;
    const auto fail = [&session, &ok, &cross](int code, TPictureControl* link) {
        session.NetworkStatusErrorPending = true;
        session.ErrorCode = code;
        ok = false;
        cross = link;
    };

    NetworkStatusStep2MsgIB->hide();
    NetworkStatusStep2ImgIB->hide();
    NetworkStatusStep1ImgIB->show();
    ShowPicture(NetworkStatusStep1MsgIB, u"NSP1MSG");
    ShowPicture(NetworkStatusStepMsgIB, u"NSSTEP1MSG");
    PumpDelay(BeforeTheFirstReadMs);

    if (!ReadWanState(session.RouterUrl, session.AdminPassword)) {
        ok = false;
        // The read has set the code: no answer is the LAN side, a link that is down the WAN side.
        cross = session.ErrorCode == RouterSilentCode ? NetworkStatusLANErrIB : NetworkStatusWANErrIB;
    } else {
        // Wakes the router's way out; whether the probe host answers changes nothing.
        PingWithRetries(Settings().InternetProbeAddress, PingAttempts);

        for (int read = 0; read < WanAddressReads; ++read) {
            ok = ReadWanAddresses(session.RouterUrl, session.AdminPassword, session.WanGateway,
                                  session.WanDns);
            if (IsUsableGateway(session.WanGateway)) {
                break;
            }
            ok = false;
        }

        if (!ok) {
            // No way out from the router: does it still answer on the LAN side?
            if (PingWithRetries(DottedQuadText(session.RouterAddress), PingAttempts)) {
                fail(WanSettingsCode, NetworkStatusWANErrIB);
            } else {
                fail(RouterUnreachableCode, NetworkStatusLANErrIB);
            }
        } else if (!PingWithRetries(session.WanGateway, PingAttempts)) {
            fail(WanSettingsCode, NetworkStatusWANErrIB);
        } else if (session.WanType == WanTypeStaticIp && !PingWithRetries(session.WanDns, PingAttempts)) {
            fail(DnsServerCode, NetworkStatusWANErrIB);
        } else if (ReadBrowserProxy(Settings().InternetProbeAddress, session.ProxyAddress) &&
                   !TestProxyReach(session.ProxyAddress)) {
            fail(ProxyCode, NetworkStatusWANErrIB);
        }
    }

    if (ok) {
        NetworkStatusNextBtnIBClick();
        return;
    }
    if (cross != nullptr) {
        cross->show();
    }
    session.NetworkStatusRetryCount += 1;
    if (session.NetworkStatusRetryCount >= RetriesBeforeSupport) {
        session.ErrorCode = SupportCode;
    }
    if (session.ErrorCode == ProxyCode) {
        ShowProxyDialog();
    } else {
        ShowMessageDialog();
    }
}
