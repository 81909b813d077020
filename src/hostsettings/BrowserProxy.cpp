#include "hostsettings/BrowserProxy.h"

#include "app/RouterText.h"

#include <QEventLoop>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QUrl>
#include <atomic>
#include <thread>

namespace {

constexpr std::string_view Scheme = "http://";
constexpr std::string_view HttpEntry = "http=";

} // namespace

bool ParseProxyServer(std::string_view server, std::string& proxyAddress) {
    proxyAddress.assign(Scheme);
    std::string_view taken = server;
    const std::size_t entry = server.find(HttpEntry);
    if (entry != std::string_view::npos) {
        taken = server.substr(entry + HttpEntry.size());
        taken = taken.substr(0, taken.find(';'));
    } else if (server.empty()) {
        return false;
    }
    if (Scheme.size() + taken.size() > ProxyAddressCapacity) {
        // A cut host would be tried in place of the real one.
        proxyAddress.clear();
        return false;
    }
    proxyAddress.append(taken);
    return true;
}

std::optional<std::string> ProxyServerText(const QList<QNetworkProxy>& answer) {
    for (const QNetworkProxy& proxy : answer) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
            return std::nullopt;
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
        case QNetworkProxy::Socks5Proxy: {
            if (proxy.hostName().isEmpty()) {
                continue;
            }
            // Only the host and the port: the user name and password stay with the system. An IPv6
            // address is written in brackets, as in a URL.
            const std::string host = ToSystemText(proxy.hostName());
            std::string text = host.find(':') == std::string::npos ? host : '[' + host + ']';
            if (proxy.port() != 0) {
                text += ':' + std::to_string(proxy.port());
            }
            return text;
        }
        case QNetworkProxy::DefaultProxy:
        case QNetworkProxy::FtpCachingProxy:
            break;
        }
    }
    return std::nullopt;
}

QList<QNetworkProxy> SystemProxyForWebPage(std::string_view host) {
    QUrl page;
    page.setScheme(QStringLiteral("http"));
    page.setHost(FromSystemText(host));
    page.setPath(QStringLiteral("/"));
    const QNetworkProxyQuery query(page);

    QList<QNetworkProxy> answer;
    std::atomic<bool> answered{false};
    QEventLoop loop;
    std::thread asking([&] {
        answer = QNetworkProxyFactory::systemProxyForQuery(query);
        answered.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop outlives the thread: it is joined before the function returns. A quit posted after the
    // check below still ends the loop, and one posted before it is dropped with the loop.
    if (!answered.load(std::memory_order_acquire)) {
        loop.exec();
    }
    asking.join();
    return answer;
}

bool ReadBrowserProxy(std::string_view host, std::string& proxyAddress) {
    proxyAddress.clear();
    const std::optional<std::string> server = ProxyServerText(SystemProxyForWebPage(host));
    return server && ParseProxyServer(*server, proxyAddress);
}
