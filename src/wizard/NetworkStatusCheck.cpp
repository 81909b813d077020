// Network Status step 1: checking each link from the PC to the internet.
#include "app/ProgramSettings.h"
#include "app/PumpDelay.h"
#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"
#include "hostsettings/BrowserProxy.h"
#include "netprobe/ICMP.h"
#include "platform/RunCancellation.h"
#include "router/RouterPages.h"
#include "router/WanAddressRange.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Each ping of the check is tried this often.
constexpr int PingAttempts = 3;
// The router is read this often for a WAN gateway, each read with its own wait.
constexpr int WanAddressReads = 15;
constexpr std::uint32_t BeforeTheFirstReadMs = 1000;
// A check that fails this often in one run sends the user to support.
constexpr int RetriesBeforeSupport = 3;

constexpr ErrorId RouterSilentCode = ErrorId::StatusRouterSilent;
constexpr ErrorId RouterUnreachableCode = ErrorId::RouterUnreachable;
constexpr ErrorId WanSettingsCode = ErrorId::WanSettings;
constexpr ErrorId DnsServerCode = ErrorId::DnsServer;
constexpr ErrorId ProxyCode = ErrorId::ProxyUnreachable;
constexpr ErrorId SupportCode = ErrorId::Support;

// What the proxy address begins with, before the proxy's host and port.
constexpr std::string_view ProxyScheme = "http://";

// The router's "no gateway" value.
bool IsUsableGateway(const std::string& gateway) {
    return !gateway.empty() && gateway.compare(0, 7, "0.0.0.0") != 0;
}

bool LoggedPing(std::string_view what, const std::string& address) {
    RunStep step(ProbesLog(), "ping of " + std::string(what) + " " + PrintableText(address) + ", up to " +
                                  std::to_string(PingAttempts) + " attempts");
    const PingResult result = Ping(address, PingAttempts);
    step.Done(PingResultText(result));
    return result.Answered;
}

// The browser's proxy, as the check reads it: the proxy address holds only its host and port.
bool LoggedProxyRead(const std::string& pageHost, std::string& proxyAddress) {
    RunStep step(ProxyLog(), "the browser's proxy for a web page on " + PrintableText(pageHost));
    const bool found = ReadBrowserProxy(pageHost, proxyAddress);
    std::string hostAndPort =
        found && proxyAddress.starts_with(ProxyScheme) ? proxyAddress.substr(ProxyScheme.size()) : "";
    step.Done(hostAndPort.empty() ? "none" : PrintableText(hostAndPort));
    CurrentRunRecord().Proxy = std::move(hostAndPort);
    return found;
}

std::string WanStateText(StateRead state) {
    switch (state) {
    case StateRead::Up:
        break;
    case StateRead::Silent:
        return "no answer, error code " + std::to_string(CodeNumber(RouterSilentCode));
    case StateRead::WanDown:
        return "the link is down, error code " + std::to_string(CodeNumber(ErrorId::StatusWanDown));
    }
    return "up";
}

// Where the passed check found the router, for the closing page's note, with its line in the log.
TMainForm::WanNote LoggedWanNote(const SessionState& session) {
    const bool gatewayTells = session.WanType == WanTypeDynamicIp || session.WanType == WanTypeStaticIp;
    const WanAddressRange range = RangeOfRouterPlace(session.WanAddress, session.WanGateway, gatewayTells);
    const bool named = !session.WanAddress.empty() && session.WanAddress != "0.0.0.0";
    std::string seen = named ? "the router's WAN address " + PrintableText(session.WanAddress)
                             : "no WAN address on the network page, " +
                                   (gatewayTells ? "the WAN gateway " + PrintableText(session.WanGateway)
                                                 : std::string("and the WAN gateway does not tell for this "
                                                               "connection type"));
    TMainForm::WanNote note = TMainForm::WanNote::None;
    if (range == WanAddressRange::Private) {
        seen += " is private: another router stands in front of it; the closing page says so";
        note = TMainForm::WanNote::DoubleNat;
    } else if (range == WanAddressRange::Shared) {
        seen += " is shared by the provider; the closing page says so";
        note = TMainForm::WanNote::SharedAddress;
    } else {
        seen += ": nothing to tell";
    }
    RunStep::Note(StatusLog(), "where the router stands", seen);
    return note;
}

} // namespace

void TMainForm::RunNetworkStatusCheck() {
    SessionState& session = Session();
    // The running result, and the link that failed, shown as a cross on the diagram.
    bool ok = true;
    TPictureControl* cross = nullptr;
    const auto fail = [&session, &ok, &cross](ErrorId code, TPictureControl* link) {
        session.NetworkStatusErrorPending = true;
        session.ErrorCode = code;
        ok = false;
        cross = link;
    };

    wanNote_ = WanNote::None;
    NetworkStatusStep2MsgIB->hide();
    NetworkStatusStep2ImgIB->hide();
    NetworkStatusStep1ImgIB->show();
    ShowPicture(NetworkStatusStep1MsgIB, u"NSP1MSG");
    ShowPicture(NetworkStatusStepMsgIB, u"NSSTEP1MSG");
    PumpDelay(BeforeTheFirstReadMs);
    // Whenever the window was closed during a wait, the check ends there: nothing more is asked and
    // nothing more is shown.
    if (RunCancelled()) {
        return;
    }

    RunStep wanStateStep(StatusLog(), "the router's WAN state");
    const StateRead wanState = ReadWanState(session.RouterUrl, session.AdminPassword);
    wanStateStep.Done(WanStateText(wanState));
    if (wanState == StateRead::Silent) {
        // No answer is the LAN side, a link that is down the WAN side.
        fail(RouterSilentCode, NetworkStatusLANErrIB);
    } else if (wanState == StateRead::WanDown) {
        fail(ErrorId::StatusWanDown, NetworkStatusWANErrIB);
    } else {
        // Wakes the router's way out; whether the probe host answers changes nothing.
        LoggedPing("the internet probe address", Settings().InternetProbeAddress);

        for (int read = 0; read < WanAddressReads && !RunCancelled(); ++read) {
            RunStep readStep(StatusLog(), "the router's WAN addresses, read " + std::to_string(read + 1) +
                                              " of " + std::to_string(WanAddressReads));
            ok = ReadWanAddresses(session.RouterUrl, session.AdminPassword, session.WanGateway,
                                  session.WanDns, session.WanAddress) == WanAddressRead::Valid;
            const bool usable = IsUsableGateway(session.WanGateway);
            readStep.Done("gateway \"" + PrintableText(session.WanGateway) + "\", DNS server \"" +
                          PrintableText(session.WanDns) + "\"" + (usable ? "" : ": no usable gateway"));
            if (usable) {
                break;
            }
            ok = false;
        }

        if (RunCancelled()) {
            // The window was closed: no more pings.
        } else if (!ok) {
            // No way out from the router: does it still answer on the LAN side?
            if (LoggedPing("the router", DottedQuadText(session.RouterAddress))) {
                fail(WanSettingsCode, NetworkStatusWANErrIB);
            } else {
                fail(RouterUnreachableCode, NetworkStatusLANErrIB);
            }
        } else if (!LoggedPing("the WAN gateway", session.WanGateway)) {
            fail(WanSettingsCode, NetworkStatusWANErrIB);
        } else if (session.WanType == WanTypeStaticIp && !LoggedPing("the DNS server", session.WanDns)) {
            fail(DnsServerCode, NetworkStatusWANErrIB);
        } else if (LoggedProxyRead(Settings().InternetProbeAddress, session.ProxyAddress) &&
                   !TestProxyReach(session.ProxyAddress)) {
            fail(ProxyCode, NetworkStatusWANErrIB);
        }
    }

    if (RunCancelled()) {
        return;
    }
    if (ok) {
        RunStep::Note(StatusLog(), "the network status check", "passed: on to the closing page");
        wanNote_ = LoggedWanNote(session);
        NetworkStatusNextBtnIBClick();
        return;
    }
    if (cross != nullptr) {
        cross->show();
    }
    session.NetworkStatusRetryCount += 1;
    const ErrorId cause = session.ErrorCode;
    if (session.NetworkStatusRetryCount >= RetriesBeforeSupport) {
        session.ErrorCode = SupportCode;
    }
    RunStep::Note(StatusLog(), "the network status check",
                  "failed with error code " + std::to_string(CodeNumber(cause)) + " and the " +
                      (cross == NetworkStatusLANErrIB ? "LAN" : "WAN") + " cross, failure " +
                      std::to_string(session.NetworkStatusRetryCount) + " of the run" +
                      (session.ErrorCode != cause
                           ? "; shown as " + std::to_string(CodeNumber(session.ErrorCode))
                           : ""));
    if (session.ErrorCode == ProxyCode) {
        ShowProxyDialog();
    } else {
        ShowMessageDialog();
    }
}
