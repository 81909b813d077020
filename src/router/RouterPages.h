#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Every request that the wizard makes to the router's web interface, each as the user "admin" through
// a fresh THTTPCThread. Each group of callers keeps one current request; an operation first stops the
// one its group still has, so at most one request per group is in flight. The operations run on the
// user-interface thread and keep the window alive while they wait (PumpDelay). They tell how the
// read ended and write nothing into the session: the step that asked chooses the error code, and the
// page that ran it keeps it.

enum class RequestGroup { Detection, ConnectionType, Settings, NetworkStatus };

// How a read of the state page ended: the router's internet side up, no answer, or an answer that says
// the internet (WAN) link is down (",0000").
enum class StateRead { Up, Silent, WanDown };
// How a read of the network page ended: both addresses usable (the gateway without "0.0.0.0", the DNS
// server an address or a list), an answer without them, or no answer.
enum class WanAddressRead { Valid, NotValid, Silent };
// How the read of the offered channels ended: at least one offered, an answer that offers none, or no
// answer.
enum class ChannelRead { Offered, NoneOffered, Silent };

// One GET of the URL in the group: post it, wait `waitMs` in full, read the outcome once, copy the
// answer into `answer` (when given) on success, stop the worker. True when the router answered 200.
// A cancelled run (the window was closed) sends nothing, and a request under way when the run is
// cancelled is stopped at once and fails.
bool RunRouterRequest(RequestGroup group, std::string_view url, std::string_view password,
                      std::uint32_t waitMs, std::string* answer = nullptr);

// The router's state page in the group, waited for `waitMs` in full: the page when the router answered
// 200, nothing otherwise. Each caller keeps its own wait and group.
std::optional<std::string> ReadStatePage(RequestGroup group, std::string_view url, std::string_view password,
                                         std::uint32_t waitMs);

// The router's start page: the test of the administrator password. True when the router accepted it.
bool ProbeLogin(std::string_view url, std::string_view password);
// The state page during detection (its group and wait).
StateRead ReadRouterState(std::string_view url, std::string_view password);
// The state page during the network status check (its group and wait).
StateRead ReadWanState(std::string_view url, std::string_view password);
// The network page's WAN gateway and first DNS server, and the router's own WAN address (empty where the
// page names none); all emptied first.
WanAddressRead ReadWanAddresses(std::string_view url, std::string_view password, std::string& gateway,
                                std::string& dns, std::string& address);
// The channels that the router offers, from its system information page at the session's RouterUrl;
// emptied first.
ChannelRead ReadSupportedChannels(std::vector<std::string>& channels);
// A configuration command; the answer is not kept. True when the router answered 200.
bool SendRouterCommand(std::string_view url, std::string_view password, std::uint32_t waitMs);
// A page of the router into `text`. True when the router answered 200.
bool ReadRouterPage(std::string_view url, std::string_view password, std::string& text);
// Stops every group's request that is still in flight (the window is closing): a connect or receive
// under way ends at once.
void StopAllRouterRequests();

// Whether a TCP connection to the proxy ("http://" host, optionally ":" port; port 80 when none) can be
// opened within ProxyReachLimitMs. A host name is resolved first. Events are processed while it tries;
// the connection is closed at once and nothing is sent. A cancelled run does not try,
// and gives up an attempt under way at once.
bool TestProxyReach(std::string_view proxyUrl);

inline constexpr std::uint32_t ProbeLoginWaitMs = 1000;
inline constexpr std::uint32_t RouterStateWaitMs = 1300;
inline constexpr std::uint32_t WanStateWaitMs = 1200;
inline constexpr std::uint32_t PageReadWaitMs = 1000;
// The connection type read of the state page: the router needs this long to answer it; a later answer
// is not waited for.
inline constexpr std::uint32_t ConnectionTypeWaitMs = 1500;
// A proxy that swallows the connection attempt would otherwise hold the check for the system's whole
// connect time-out (about two minutes).
inline constexpr std::uint32_t ProxyReachLimitMs = 5000;
