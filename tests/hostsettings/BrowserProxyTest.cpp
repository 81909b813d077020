// The browser's proxy: the server text in the browser's two forms, the system's answers turned into
// that text, and the whole read with the proxy set in the environment (never the machine's settings).
#include "hostsettings/BrowserProxy.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct ServerCase {
    const char* Name;
    std::string Server;
    bool InUse;
    std::string ProxyAddress;
};

class ServerText : public testing::TestWithParam<ServerCase> {};

TEST_P(ServerText, GivesTheProxyAddressOfTheHttpEntryOrOfTheWholeText) {
    const ServerCase& c = GetParam();
    std::string proxyAddress = "http://left.over:1";
    EXPECT_EQ(ParseProxyServer(c.Server, proxyAddress), c.InUse);
    EXPECT_EQ(proxyAddress, c.ProxyAddress);
}

// The longest server text that fits the proxy address with its "http://".
const std::string LongestHost(ProxyAddressCapacity - 7 - 5, 'h');

INSTANTIATE_TEST_SUITE_P(
    Table, ServerText,
    testing::Values(
        ServerCase{"OneServerForAll", "proxy:8080", true, "http://proxy:8080"},
        ServerCase{"HttpEntryOfAList", "ftp=a:21;http=10.0.0.2:3128;https=b:443", true,
                   "http://10.0.0.2:3128"},
        ServerCase{"HttpEntryLast", "ftp=a:21;http=10.0.0.2:3128", true, "http://10.0.0.2:3128"},
        // "https=" is not "http=": the list is taken whole, and the reach test of it fails.
        ServerCase{"ListWithoutHttpIsTakenWhole", "https=b:443", true, "http://https=b:443"},
        ServerCase{"LongerListWithoutHttp", "ftp=a:21;socks=c:1080", true, "http://ftp=a:21;socks=c:1080"},
        ServerCase{"EntryNamesAreCaseSensitive", "HTTP=a:1;ftp=b:2", true, "http://HTTP=a:1;ftp=b:2"},
        ServerCase{"EmptyHttpEntry", "http=;ftp=b:2", true, "http://"},
        ServerCase{"Empty", "", false, "http://"},
        ServerCase{"LongestThatFits", LongestHost + ":3128", true, "http://" + LongestHost + ":3128"},
        // Never cut: a cut host would be tried in place of the real one.
        ServerCase{"OneCharacterTooLong", LongestHost + ":31280", false, ""},
        ServerCase{"TooLongHttpEntry", "ftp=a:21;http=" + std::string(300, 'h') + ":80", false, ""},
        ServerCase{"LongListWithAShortHttpEntry", std::string(300, 'f') + ";http=10.0.0.2:3128", true,
                   "http://10.0.0.2:3128"}),
    [](const testing::TestParamInfo<ServerCase>& row) { return std::string(row.param.Name); });

struct AnswerCase {
    const char* Name;
    QList<QNetworkProxy> Answer;
    std::optional<std::string> Server;
};

class SystemAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(SystemAnswer, BecomesTheServerTextOfTheFirstProxy) {
    EXPECT_EQ(ProxyServerText(GetParam().Answer), GetParam().Server);
}

const QNetworkProxy Direct(QNetworkProxy::NoProxy);
const QNetworkProxy Http(QNetworkProxy::HttpProxy, QStringLiteral("10.0.0.2"), 3128);

INSTANTIATE_TEST_SUITE_P(
    Table, SystemAnswer,
    testing::Values(
        AnswerCase{"HttpWithPort", {Http, Direct}, "10.0.0.2:3128"},
        AnswerCase{"NameWithPort",
                   {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example"), 8080)},
                   "proxy.example:8080"},
        AnswerCase{"NoPortNamed",
                   {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("10.0.0.2"), 0)},
                   "10.0.0.2"},
        AnswerCase{"CredentialsAreDropped",
                   {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("10.0.0.2"), 3128,
                                  QStringLiteral("user"), QStringLiteral("secret"))},
                   "10.0.0.2:3128"},
        AnswerCase{"Socks",
                   {QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("10.0.0.3"), 1080)},
                   "10.0.0.3:1080"},
        AnswerCase{"CachingHttp",
                   {QNetworkProxy(QNetworkProxy::HttpCachingProxy, QStringLiteral("10.0.0.4"), 80)},
                   "10.0.0.4:80"},
        // A host name as the system names it: UTF-8, as the proxy dialog shows it again.
        AnswerCase{"NameOutsideAsciiAsTheSystemWritesIt",
                   {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral(u"b\u00FCcher.de"), 3128)},
                   "b\xC3\xBC"
                   "cher.de:3128"},
        AnswerCase{"Ipv6InBrackets",
                   {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("fd00::2"), 3128)},
                   "[fd00::2]:3128"},
        AnswerCase{"DirectFirstWins", {Direct, Http}, std::nullopt},
        AnswerCase{"DirectOnly", {Direct}, std::nullopt}, AnswerCase{"NothingAnswered", {}, std::nullopt},
        AnswerCase{"KindsForNoWebPageAreSkipped",
                   {QNetworkProxy(QNetworkProxy::FtpCachingProxy, QStringLiteral("10.0.0.5"), 21),
                    QNetworkProxy(QNetworkProxy::DefaultProxy), Http},
                   "10.0.0.2:3128"},
        AnswerCase{"ProxyWithoutHostIsSkipped",
                   {QNetworkProxy(QNetworkProxy::HttpProxy, QString(), 3128), Direct},
                   std::nullopt}),
    [](const testing::TestParamInfo<AnswerCase>& row) { return std::string(row.param.Name); });

// The proxy variables of the environment replaced for one test and restored after it.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* name : Names) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qunsetenv(name);
        }
    }
    ~ProxyEnvironment() {
        for (const Saved& variable : saved_) {
            if (variable.Set) {
                qputenv(variable.Name, variable.Value);
            } else {
                qunsetenv(variable.Name);
            }
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    static constexpr const char* Names[] = {"http_proxy", "HTTP_PROXY", "https_proxy",
                                            "all_proxy",  "no_proxy",   "NO_PROXY"};
    struct Saved {
        const char* Name;
        bool Set;
        QByteArray Value;
    };
    std::vector<Saved> saved_;
};

struct EnvironmentCase {
    const char* Name;
    std::optional<std::string> HttpProxy;
    std::optional<std::string> NoProxy;
    bool InUse;
    std::string ProxyAddress;
};

class EnvironmentProxy : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentProxy, IsReadAsTheSystemReportsItWithoutCredentials) {
    const EnvironmentCase& c = GetParam();
    const ProxyEnvironment environment;
    if (c.HttpProxy) {
        qputenv("http_proxy", QByteArray::fromStdString(*c.HttpProxy));
    }
    if (c.NoProxy) {
        qputenv("no_proxy", QByteArray::fromStdString(*c.NoProxy));
    }
    std::string proxyAddress = "http://left.over:1";
    // A web page on a loopback address: the question sends nothing anywhere.
    EXPECT_EQ(ReadBrowserProxy("127.0.0.9", proxyAddress), c.InUse);
    EXPECT_EQ(proxyAddress, c.ProxyAddress);
    EXPECT_EQ(proxyAddress.find("secret"), std::string::npos);
    EXPECT_EQ(proxyAddress.find("user"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentProxy,
    testing::Values(
        EnvironmentCase{"SchemeAndPort", "http://127.0.0.1:3128", std::nullopt, true,
                        "http://127.0.0.1:3128"},
        EnvironmentCase{"TrailingSlash", "http://127.0.0.1:3128/", std::nullopt, true,
                        "http://127.0.0.1:3128"},
        EnvironmentCase{"UpperCaseScheme", "HTTP://127.0.0.1:3128", std::nullopt, true,
                        "http://127.0.0.1:3128"},
        EnvironmentCase{"HostName", "http://localhost:8080", std::nullopt, true, "http://localhost:8080"},
        EnvironmentCase{"NoPort", "http://127.0.0.1", std::nullopt, true, "http://127.0.0.1"},
        EnvironmentCase{"Credentials", "http://user:secret@127.0.0.1:3128/", std::nullopt, true,
                        "http://127.0.0.1:3128"},
        EnvironmentCase{"UserOnly", "http://user@127.0.0.1:3128", std::nullopt, true,
                        "http://127.0.0.1:3128"},
        EnvironmentCase{"Socks", "socks5://127.0.0.1:1080", std::nullopt, true, "http://127.0.0.1:1080"},
        // The system's query takes a proxy URL only with its scheme: "host:port" alone is no proxy.
        EnvironmentCase{"NoScheme", "127.0.0.1:3128", std::nullopt, false, ""},
        EnvironmentCase{"SchemeTheSystemDoesNotUse", "https://127.0.0.1:3128", std::nullopt, false, ""},
        EnvironmentCase{"Empty", "", std::nullopt, false, ""},
        EnvironmentCase{"Unset", std::nullopt, std::nullopt, false, ""},
        EnvironmentCase{"PageExcepted", "http://127.0.0.1:3128", "127.0.0.9", false, ""},
        EnvironmentCase{"OtherPageExcepted", "http://127.0.0.1:3128", "127.0.0.8", true,
                        "http://127.0.0.1:3128"}),
    [](const testing::TestParamInfo<EnvironmentCase>& row) { return std::string(row.param.Name); });

TEST(EnvironmentProxy, TooLongForTheProxyAddressIsNoProxy) {
    const ProxyEnvironment environment;
    const std::string longHost = std::string(61, 'a') + '.' + std::string(61, 'b') + '.' +
                                 std::string(61, 'c') + '.' + std::string(61, 'd');
    qputenv("http_proxy", QByteArray::fromStdString("http://" + longHost + ":3128"));
    std::string proxyAddress;
    EXPECT_FALSE(ReadBrowserProxy("127.0.0.9", proxyAddress));
    EXPECT_EQ(proxyAddress, "");
}

} // namespace
