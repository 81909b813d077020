#include "router/RouterPages.h"

#include "app/PumpDelay.h"
#include "app/RouterText.h"
#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"
#include "platform/RunCancellation.h"
#include "router/HTTPCThread.h"
#include "router/HttpRequest.h"
#include "router/RouterPageParsing.h"
#include "router/TextHelpers.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view AdminUser = "admin";
constexpr std::string_view StatePage = "/brevant.htm?rc=&rf=0004";
constexpr std::string_view NetworkPage = "/brevant.htm?rc=&rf=0020";
constexpr std::string_view SystemInfoPage = "/sysinfo.htm";

// The current request of each group; empty between operations.
std::array<std::shared_ptr<THTTPCThread>, 4> gCurrentRequest;

std::shared_ptr<THTTPCThread>& CurrentRequest(RequestGroup group) {
    return gCurrentRequest.at(static_cast<std::size_t>(group));
}

// Stops and forgets the group's previous request, then starts a fresh worker as the group's current one.
std::shared_ptr<THTTPCThread> StartRequest(RequestGroup group) {
    std::shared_ptr<THTTPCThread>& current = CurrentRequest(group);
    if (current) {
        current->Stop();
    }
    current = THTTPCThread::Create();
    current->Resume();
    return current;
}

// Stops and forgets the group's request, if one is still in flight.
void StopRequest(RequestGroup group) {
    std::shared_ptr<THTTPCThread>& current = CurrentRequest(group);
    if (current) {
        current->Stop();
        current.reset();
    }
}

// Stops the operation's own request. A handler that ran during the wait may have started a newer
// request of the group; that one stays the group's current request.
void FinishRequest(RequestGroup group, const std::shared_ptr<THTTPCThread>& request) {
    request->Stop();
    if (CurrentRequest(group) == request) {
        CurrentRequest(group).reset();
    }
}

std::string PageUrl(std::string_view base, std::string_view page) {
    return std::string(base).append(page);
}

// A host name as a resolver takes it. Anything else (such as the "https=b" of a proxy list without an
// http entry) is not looked up at all.
bool IsHostName(std::string_view host) {
    for (const char c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '.' || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return !host.empty();
}

// What a log may show of a request: the router's own pages as they are, anything else (the commands,
// whose queries carry the user's passwords, keys and user names) by its path alone.
std::string RequestTarget(std::string_view url) {
    const std::optional<UrlParts> parts = SplitUrl(url);
    if (!parts) {
        return "an unusable URL";
    }
    std::string target = UrlPathForLog(parts->Path);
    for (const std::string_view page : {StatePage, NetworkPage, SystemInfoPage}) {
        if (parts->Path == page) {
            target = page;
        }
    }
    return target + " on " + PrintableText(parts->Host);
}

// The markers of the state page as the wizard reads them, named for the record of the run.
void NoteStatePageMarkers(std::string_view page) {
    std::string markers = HoldsWanDownMarker(page) ? ",0000 (WAN link down)" : "";
    const char* connection = nullptr;
    switch (FindStateMarker(page)) {
    case StateMarker::Unrecognised:
        connection = "-1,000 (connection not recognised)";
        break;
    case StateMarker::Pppoe:
        connection = "2,000 (PPPoE)";
        break;
    case StateMarker::DynamicIp:
        connection = "1,000 (dynamic IP)";
        break;
    case StateMarker::None:
        break;
    }
    if (connection != nullptr) {
        markers += (markers.empty() ? "" : ", ") + std::string(connection);
    }
    if (markers.empty()) {
        markers = "no marker";
    }
    RunStep::Note(RouterLog(), "the markers on the state page", markers);
    CurrentRunRecord().SetPageMarkers("state page " + std::string(StatePage), std::move(markers));
}

// The state page's answer (nothing: no answer) as a state read.
StateRead StateOf(const std::optional<std::string>& page) {
    if (!page) {
        return StateRead::Silent;
    }
    return HoldsWanDownMarker(*page) ? StateRead::WanDown : StateRead::Up;
}

} // namespace

bool RunRouterRequest(RequestGroup group, std::string_view url, std::string_view password,
                      std::uint32_t waitMs, std::string* answer) {
    // The window was closed: nothing more goes to the router.
    if (RunCancelled()) {
        return false;
    }
    RunStep step(RouterLog(),
                 "GET " + RequestTarget(url) + " as admin, waiting " + std::to_string(waitMs) + " ms");
    const std::shared_ptr<THTTPCThread> request = StartRequest(group);
    request->PostRequest(url, AdminUser, password);
    PumpDelay(waitMs);
    if (RunCancelled()) {
        // The wait was cut short: whatever the router answers now is not read.
        FinishRequest(group, request);
        step.Done("given up: the window was closed");
        return false;
    }
    const bool succeeded = request->Succeeded();
    if (succeeded && answer != nullptr) {
        *answer = request->CopyResponse();
    }
    FinishRequest(group, request);
    step.Done(succeeded ? "answered 200" : "no 200 answer in time (refused, failed or late)");
    return succeeded;
}

bool ProbeLogin(std::string_view url, std::string_view password) {
    return RunRouterRequest(RequestGroup::Detection, url, password, ProbeLoginWaitMs);
}

std::optional<std::string> ReadStatePage(RequestGroup group, std::string_view url, std::string_view password,
                                         std::uint32_t waitMs) {
    std::string page;
    if (!RunRouterRequest(group, PageUrl(url, StatePage), password, waitMs, &page)) {
        return std::nullopt;
    }
    NoteStatePageMarkers(page);
    return page;
}

StateRead ReadRouterState(std::string_view url, std::string_view password) {
    return StateOf(ReadStatePage(RequestGroup::Detection, url, password, RouterStateWaitMs));
}

StateRead ReadWanState(std::string_view url, std::string_view password) {
    return StateOf(ReadStatePage(RequestGroup::NetworkStatus, url, password, WanStateWaitMs));
}

WanAddressRead ReadWanAddresses(std::string_view url, std::string_view password, std::string& gateway,
                                std::string& dns, std::string& address) {
    gateway.clear();
    dns.clear();
    address.clear();
    std::string answer;
    if (!RunRouterRequest(RequestGroup::NetworkStatus, PageUrl(url, NetworkPage), password, PageReadWaitMs,
                          &answer)) {
        return WanAddressRead::Silent;
    }
    WanAddresses addresses = ParseWanAddresses(answer);
    CurrentRunRecord().SetPageMarkers("network page " + std::string(NetworkPage),
                                      "Gateway=" + PrintableText(addresses.Gateway) +
                                          ", Domain Name Server=" + PrintableText(addresses.Dns));
    gateway = std::move(addresses.Gateway);
    dns = std::move(addresses.Dns);
    address = std::move(addresses.Address);
    return addresses.Valid ? WanAddressRead::Valid : WanAddressRead::NotValid;
}

ChannelRead ReadSupportedChannels(std::vector<std::string>& channels) {
    channels.clear();
    std::string answer;
    if (!ReadRouterPage(PageUrl(Session().RouterUrl, SystemInfoPage), Session().AdminPassword, answer)) {
        return ChannelRead::Silent;
    }
    channels = ParseChannelList(answer);
    std::string offered;
    for (const std::string& channel : channels) {
        offered += (offered.empty() ? "" : " ") + channel;
    }
    offered = offered.empty() ? "no channel" : "channels " + offered;
    RunStep::Note(RouterLog(), "the channels on the system information page", offered);
    CurrentRunRecord().SetPageMarkers("system information page " + std::string(SystemInfoPage),
                                      std::move(offered));
    return channels.empty() ? ChannelRead::NoneOffered : ChannelRead::Offered;
}

bool SendRouterCommand(std::string_view url, std::string_view password, std::uint32_t waitMs) {
    return RunRouterRequest(RequestGroup::Settings, url, password, waitMs);
}

bool ReadRouterPage(std::string_view url, std::string_view password, std::string& text) {
    return RunRouterRequest(RequestGroup::Settings, url, password, PageReadWaitMs, &text);
}

void StopAllRouterRequests() {
    for (const RequestGroup group : {RequestGroup::Detection, RequestGroup::ConnectionType,
                                     RequestGroup::Settings, RequestGroup::NetworkStatus}) {
        StopRequest(group);
    }
}

bool TestProxyReach(std::string_view proxyUrl) {
    StopRequest(RequestGroup::NetworkStatus);
    if (RunCancelled()) {
        return false;
    }
    const std::optional<UrlParts> parts = SplitUrl(proxyUrl);
    if (!parts) {
        RunStep::Note(ProxyLog(), "connection to the proxy", "not tried: the proxy's address is unusable");
        return false;
    }
    // Only the host and the port: the proxy address never holds more.
    RunStep step(ProxyLog(), "connection to the proxy " + PrintableText(parts->Host) + ":" +
                                 std::to_string(parts->Port) + ", giving up after " +
                                 std::to_string(ProxyReachLimitMs) + " ms");
    // A host that begins with a digit is a dotted address as it stands, as for the router.
    in_addr numeric{};
    if (parts->NumericHost ? inet_aton(parts->Host.c_str(), &numeric) == 0 : !IsHostName(parts->Host)) {
        step.Done("not tried: the host is neither an address nor a name");
        return false;
    }

    QTcpSocket socket;
    // The proxy itself is reached directly, never through a proxy.
    socket.setProxy(QNetworkProxy::NoProxy);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop,
                     [&loop](QAbstractSocket::SocketError) { loop.quit(); });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&RunCancellation::Instance(), &RunCancellation::Cancelled, &loop, &QEventLoop::quit);

    QElapsedTimer clock;
    clock.start();
    // A name is looked up on Qt's lookup threads; the connection is attempted without blocking.
    if (parts->NumericHost) {
        socket.connectToHost(QHostAddress(ntohl(numeric.s_addr)), parts->Port);
    } else {
        socket.connectToHost(FromSystemText(parts->Host), parts->Port);
    }
    const auto stillTrying = [&socket] {
        return socket.state() == QAbstractSocket::HostLookupState ||
               socket.state() == QAbstractSocket::ConnectingState;
    };
    const auto limitMs = static_cast<qint64>(ProxyReachLimitMs);
    while (stillTrying() && clock.elapsed() < limitMs && !RunCancelled()) {
        limit.start(std::chrono::milliseconds(std::max<qint64>(limitMs - clock.elapsed(), 1)));
        if (loop.exec() != 0) {
            break; // the application is quitting: event loops return at once
        }
    }
    const bool reached = socket.state() == QAbstractSocket::ConnectedState && !RunCancelled();
    if (reached) {
        step.Done("connected");
    } else if (stillTrying()) {
        step.Done("no connection yet: given up");
    } else {
        step.Done("failed: " + PrintableText(ToSystemText(socket.errorString())));
    }
    // Closed at once, without sending anything; a lookup or attempt still under way is dropped.
    socket.abort();
    return reached;
}
