#include "router/RouterPages.h"

#include "app/PumpDelay.h"
#include "app/SessionState.h"
#include "router/HTTPCThread.h"
#include "router/RouterPageParsing.h"

#include <array>
#include <memory>

namespace {

constexpr std::string_view kAdminUser = "admin";
constexpr std::string_view kStatePage = "/brevant.htm?rc=&rf=0004";
constexpr std::string_view kNetworkPage = "/brevant.htm?rc=&rf=0020";
constexpr std::string_view kSystemInfoPage = "/sysinfo.htm";

// The current request of each group; empty between operations.
std::array<std::shared_ptr<THTTPCThread>, 4> g_currentRequest;

std::shared_ptr<THTTPCThread>& CurrentRequest(RequestGroup group) {
    return g_currentRequest.at(static_cast<std::size_t>(group));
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

bool Fail(bool& pageErrorPending, int code) {
    pageErrorPending = true;
    Session().ErrorCode = code;
    return false;
}

} // namespace

bool RunRouterRequest(RequestGroup group, std::string_view url, std::string_view password,
                      std::uint32_t waitMs, std::string* answer) {
    const std::shared_ptr<THTTPCThread> request = StartRequest(group);
    request->PostRequest(url, kAdminUser, password);
    PumpDelay(waitMs);
    const bool succeeded = request->Succeeded();
    if (succeeded && answer != nullptr) {
        *answer = request->CopyResponse();
    }
    FinishRequest(group, request);
    return succeeded;
}

bool ProbeLogin(std::string_view url, std::string_view password) {
    if (!RunRouterRequest(RequestGroup::Detection, url, password, ProbeLoginWaitMs)) {
        return Fail(Session().InstallDeviceErrorPending, 10030);
    }
    return true;
}

bool ReadRouterState(std::string_view url, std::string_view password) {
    std::string answer;
    if (!RunRouterRequest(RequestGroup::Detection, PageUrl(url, kStatePage), password, RouterStateWaitMs,
                          &answer)) {
        return Fail(Session().InstallDeviceErrorPending, 10090);
    }
    if (HoldsWanDownMarker(answer)) {
        return Fail(Session().InstallDeviceErrorPending, 10040);
    }
    return true;
}

bool ReadWanState(std::string_view url, std::string_view password) {
    std::string answer;
    if (!RunRouterRequest(RequestGroup::NetworkStatus, PageUrl(url, kStatePage), password, WanStateWaitMs,
                          &answer)) {
        return Fail(Session().NetworkStatusErrorPending, 12000);
    }
    if (HoldsWanDownMarker(answer)) {
        return Fail(Session().NetworkStatusErrorPending, 12020);
    }
    return true;
}

bool ReadWanAddresses(std::string_view url, std::string_view password, std::string& gateway,
                      std::string& dns) {
    gateway.clear();
    dns.clear();
    std::string answer;
    if (!RunRouterRequest(RequestGroup::NetworkStatus, PageUrl(url, kNetworkPage), password, PageReadWaitMs,
                          &answer)) {
        return Fail(Session().NetworkStatusErrorPending, 12000);
    }
    WanAddresses addresses = ParseWanAddresses(answer);
    gateway = std::move(addresses.gateway);
    dns = std::move(addresses.dns);
    return addresses.valid;
}

bool ReadSupportedChannels(std::vector<std::string>& channels) {
    channels.clear();
    std::string answer;
    if (!ReadRouterPage(PageUrl(Session().RouterUrl, kSystemInfoPage), Session().AdminPassword, answer)) {
        return false;
    }
    channels = ParseChannelList(answer);
    return !channels.empty();
}

bool SendRouterCommand(std::string_view url, std::string_view password, std::uint32_t waitMs) {
    if (!RunRouterRequest(RequestGroup::Settings, url, password, waitMs)) {
        return Fail(Session().InternetSettingErrorPending, 11010);
    }
    return true;
}

bool ReadRouterPage(std::string_view url, std::string_view password, std::string& text) {
    if (!RunRouterRequest(RequestGroup::Settings, url, password, PageReadWaitMs, &text)) {
        return Fail(Session().InternetSettingErrorPending, 11010);
    }
    return true;
}

bool TestProxyReach(std::string_view proxyUrl) {
    const std::shared_ptr<THTTPCThread> probe = StartRequest(RequestGroup::NetworkStatus);
    const bool reached = probe->Connect(proxyUrl);
    FinishRequest(RequestGroup::NetworkStatus, probe);
    return reached;
}
