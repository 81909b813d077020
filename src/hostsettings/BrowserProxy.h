#pragma once

#include <QList>
#include <QNetworkProxy>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The browser's proxy, as the desktop reports it through Qt's system proxy query (the http_proxy
// environment and, through libproxy's plugins, the GNOME and KDE settings and their PAC files), in the
// form that a browser keeps it: the server text ("host:port", or "proto=host:port;..." lists) and the
// proxy address "http://host:port" that the reach test opens. User names and passwords that a proxy URL
// may carry are never taken over.

// The most characters the proxy address ("http://" included) may hold.
inline constexpr std::size_t ProxyAddressCapacity = 255;

// Sets `proxyAddress` to "http://" followed by the server text's "http=" entry (up to the next ";"),
// or by the whole text when it has no such entry. False when the text is empty ("http://" stays) or
// when the address would pass ProxyAddressCapacity: it is never cut, and is left empty as no proxy.
bool ParseProxyServer(std::string_view server, std::string& proxyAddress);

// The server text for the system's answer to "which proxy for a web page": the host and, when the
// answer names one, ":" and the port, of the first HTTP or SOCKS proxy of the answer; the host as the
// system names it (system text, UTF-8). None when the answer says to go direct first, or names no
// proxy with a host.
std::optional<std::string> ProxyServerText(const QList<QNetworkProxy>& answer);

// The system's answer for a web page on `host` (a dotted address or a name). The system may take a
// while (a PAC file to fetch and run), so the question is asked on a thread of its own while the
// calling thread's events are processed.
QList<QNetworkProxy> SystemProxyForWebPage(std::string_view host);

// Whether the browser's web pages on `host` go through a proxy; `proxyAddress` is emptied first and
// then holds "http://" and the proxy's server text.
bool ReadBrowserProxy(std::string_view host, std::string& proxyAddress);
