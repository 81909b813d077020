#pragma once

#include <QLoggingCategory>
#include <string>
#include <string_view>

// The wizard's log of a run: one Qt logging category per kind of stage, all off unless --verbose turns
// them on (or the user's own QT_LOGGING_RULES does). Messages go to standard error through Qt's message
// handler, at the info level. What is logged never holds a password, a key, a user name or the query
// of a router command: the stages log addresses, waits, outcomes and the markers they looked for.

Q_DECLARE_LOGGING_CATEGORY(DetectionLog) // orvane.detection: Install Device step 4
Q_DECLARE_LOGGING_CATEGORY(RouterLog)    // orvane.router: each request to the router's web interface
Q_DECLARE_LOGGING_CATEGORY(ProbesLog)    // orvane.probes: the discovery, the DHCP probe and the pings
Q_DECLARE_LOGGING_CATEGORY(ApplyLog)     // orvane.apply: sending the settings and the restart
Q_DECLARE_LOGGING_CATEGORY(StatusLog)    // orvane.status: the network status check
Q_DECLARE_LOGGING_CATEGORY(ProxyLog)     // orvane.proxy: the browser's proxy and the reach test

// --verbose: every orvane.* category on, each line with the time of day; false puts both back.
void SetVerboseLog(bool verbose);

// Text from outside (the router's pages, the system's names) as a log line may hold it: printable
// ASCII as it is, every other byte as \xNN, so that no value can break or forge a line.
std::string PrintableText(std::string_view text);

// The name of a connection type (the session's WanType) and of a wireless security choice (0 none,
// 1 WEP 64-bit, 2 WPA-PSK), for the log and the reports.
std::string WanTypeText(int wanType);
std::string SecurityText(int securityIndex);

// The path of a URL as a log may show it: without the scheme, the host and any user name and password
// before it, and without the query, which "?(query not shown)" replaces; the query of a router command
// carries the user's passwords, keys and user names.
std::string UrlPathForLog(std::string_view url);
