#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every request that the wizard makes to the router's web interface, each as the user "admin" through
// a fresh THTTPCThread. Each group of callers keeps one current request; an operation first stops the
// one its group still has, so at most one request per group is in flight. The operations run on the
// user-interface thread and keep the window alive while they wait (PumpDelay). On failure they set
// ErrorCode and the asking page's error-pending flag in the session; the caller opens the dialog.

enum class RequestGroup { Detection, ConnectionType, Settings, NetworkStatus };

// One GET of the URL in the group: post it, wait `waitMs` in full, read the outcome once, copy the
// answer into `answer` (when given) on success, stop the worker. True when the router answered 200.
// A cancelled run (the window was closed) sends nothing, and a request under way when the run is
// cancelled is stopped at once and fails.
bool RunRouterRequest(RequestGroup group, std::string_view url, std::string_view password,
                      std::uint32_t waitMs, std::string* answer = nullptr);

// The router's state page in the group, waited for `waitMs` in full: the page when the router answered
// 200, nothing otherwise. Sets no code; each caller keeps its own wait, group and codes.
std::optional<std::string> ReadStatePage(RequestGroup group, std::string_view url, std::string_view password,
                                         std::uint32_t waitMs);

// The router's start page: the test of the administrator password (10030 when refused).
bool ProbeLogin(std::string_view url, std::string_view password);
// The state page during detection: 10090 without an answer, 10040 when the internet side is down.
bool ReadRouterState(std::string_view url, std::string_view password);
// The state page during the network status check: 12000 without an answer, 12020 when down.
bool ReadWanState(std::string_view url, std::string_view password);
// The network page's WAN gateway and first DNS server, and the router's own WAN address (empty where the
// page names none); all emptied first. 12000 without an answer.
bool ReadWanAddresses(std::string_view url, std::string_view password, std::string& gateway, std::string& dns,
                      std::string& address);
// The channels that the router offers, from its system information page at the session's RouterUrl.
bool ReadSupportedChannels(std::vector<std::string>& channels);
// A configuration command; the answer is not kept. 11010 without an answer.
bool SendRouterCommand(std::string_view url, std::string_view password, std::uint32_t waitMs);
// A page of the router into `text`. 11010 without an answer.
bool ReadRouterPage(std::string_view url, std::string_view password, std::string& text);
// Stops every group's request that is still in flight (the window is closing): a connect or receive
// under way ends at once.
void StopAllRouterRequests();

// Whether a TCP connection to the proxy ("http://" host, optionally ":" port; port 80 when none) can be
// opened within ProxyReachLimitMs. A host name is resolved first. Events are processed while it tries;
// the connection is closed at once and nothing is sent. Sets no code. A cancelled run does not try,
// and gives up an attempt under way at once.
bool TestProxyReach(std::string_view proxyUrl);

inline constexpr std::uint32_t ProbeLoginWaitMs = 1000;
inline constexpr std::uint32_t RouterStateWaitMs = 1300;
inline constexpr std::uint32_t WanStateWaitMs = 1200;
inline constexpr std::uint32_t PageReadWaitMs = 1000;
// A proxy that swallows the connection attempt would otherwise hold the check for the system's whole
// connect time-out (about two minutes).
inline constexpr std::uint32_t ProxyReachLimitMs = 5000;
