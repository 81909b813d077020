// The router's pages read through the real worker from the router simulator on loopback: what the
// router received and how each read ended. The reads write no error code: the steps choose those.
#include "router/RouterPages.h"

#include "app/SessionState.h"
#include "support/RouterSimulator.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using testsupport::RouterSimulator;

namespace {

// Gives each test a fresh session, so that neither leftover errors nor an earlier router's address
// can affect it.
class RouterPages : public testing::Test {
protected:
    void SetUp() override { Session() = SessionState(); }
};

TEST_F(RouterPages, RouterReceivesExactlyOneAuthenticatedGet) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    ASSERT_EQ(ReadRouterState(router.Url(), "secret"), StateRead::Up);
    const std::vector<QJsonObject> requests = router.Requests();
    ASSERT_EQ(requests.size(), 1U);
    // Compares the request as text, down to the missing blank after "Connection:" and the closing
    // empty line. The log shows a marker in place of the credentials, so whether they were right
    // is checked separately through "auth".
    EXPECT_EQ(requests[0].value(QStringLiteral("request")).toString(),
              QStringLiteral("GET /brevant.htm?rc=&rf=0004 HTTP/1.0\r\nAuthorization: Basic <credentials>\r\n"
                             "Connection:Close\r\n\r\n"));
    EXPECT_EQ(requests[0].value(QStringLiteral("auth")).toString(), QStringLiteral("accepted"));
}

// The password is compared with its case: "Secret" is refused where "secret" is accepted.
TEST_F(RouterPages, ProbeLoginIsTheTestOfThePassword) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    EXPECT_TRUE(ProbeLogin(router.Url(), "secret"));
    EXPECT_FALSE(ProbeLogin(router.Url(), "Secret"));
    // The last request shows that the failed probe did reach the router and was rejected there, so
    // false does not stem from a lost connection.
    EXPECT_EQ(router.Requests().back().value(QStringLiteral("path")).toString(), QStringLiteral("/"));
    EXPECT_EQ(router.Requests().back().value(QStringLiteral("auth")).toString(), QStringLiteral("rejected"));

    RouterSimulator openRouter(QString{});
    ASSERT_TRUE(openRouter.Started()) << openRouter.Errors().toStdString();
    EXPECT_TRUE(ProbeLogin(openRouter.Url(), ""));
    EXPECT_FALSE(ProbeLogin(openRouter.Url(), "x"));
}

// Only the mode "down" counts as WanDown. The mode "unknown" still reads as Up, in both reads.
TEST_F(RouterPages, StateReadsFollowTheRoutersWanMode) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    for (const char* mode : {"dynamic", "pppoe", "unknown"}) {
        router.SetScenario({QStringLiteral("wan-mode %1").arg(QLatin1StringView(mode))});
        EXPECT_EQ(ReadRouterState(router.Url(), "secret"), StateRead::Up) << mode;
        EXPECT_EQ(ReadWanState(router.Url(), "secret"), StateRead::Up) << mode;
    }
    router.SetScenario({QStringLiteral("wan-mode down")});
    EXPECT_EQ(ReadRouterState(router.Url(), "secret"), StateRead::WanDown);
    EXPECT_EQ(ReadWanState(router.Url(), "secret"), StateRead::WanDown);
    // The session is the pages' to write: the reads leave it as it was.
    EXPECT_EQ(Session().ErrorCode, ErrorId::None);
    EXPECT_FALSE(Session().InstallDeviceErrorPending);
    EXPECT_FALSE(Session().NetworkStatusErrorPending);
}

// Answers that never come, come too late or cannot be taken are all "no answer".
TEST_F(RouterPages, AnswersThatCannotBeTakenAreNoAnswer) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    // The delay is set for one page only, so the login probe, which asks for "/", is not held up
    // by it. The last row is the counterpart to the others: an oversized answer is still taken by
    // all three calls.
    const struct {
        const char* Fault;
        bool LoginAccepted;
        bool StateRead;
    } cases[] = {
        {"fault delay=1600 @/brevant.htm", true, false}, // later than the state reads wait, not the login
        {"fault hang", false, false},
        {"fault garbage-status", false, false},
        {"fault unauthorized", false, false},
        {"fault oversized=30000", true, true},
    };
    for (const auto& row : cases) {
        router.SetScenario({QLatin1StringView(row.Fault)});
        // In this row StateRead is a bool field, while StateRead::Up is the enum. A read without a
        // usable answer must give Silent and not WanDown, which would claim that the router had
        // reported its connection.
        const StateRead state = row.StateRead ? StateRead::Up : StateRead::Silent;
        EXPECT_EQ(ProbeLogin(router.Url(), "secret"), row.LoginAccepted) << row.Fault;
        EXPECT_EQ(ReadRouterState(router.Url(), "secret"), state) << row.Fault;
        EXPECT_EQ(ReadWanState(router.Url(), "secret"), state) << row.Fault;
    }
}

TEST_F(RouterPages, WanAddressesAppearOnceSettingsWereApplied) {
    RouterSimulator router(QStringLiteral("secret"),
                           {QStringLiteral("--wan-gateway"), QStringLiteral("100.64.0.1"),
                            QStringLiteral("--wan-address"), QStringLiteral("100.64.0.9"),
                            QStringLiteral("--wan-dns"), QStringLiteral("100.64.0.53, 100.64.0.54")});
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    // The starting text "x" makes sure that each of the three strings is really written, also when
    // the result is NotValid.
    std::string gateway = "x";
    std::string dns = "x";
    std::string address = "x";
    EXPECT_EQ(ReadWanAddresses(router.Url(), "secret", gateway, dns, address), WanAddressRead::NotValid);
    EXPECT_EQ(gateway, "0.0.0.0");
    EXPECT_EQ(dns, "0.0.0.0");
    EXPECT_EQ(address, "0.0.0.0");

    // Sends the same query as connection type 1 does. The read before it has to come first, since
    // the simulator shows real addresses from here on.
    ASSERT_TRUE(SendRouterCommand(
        router.Url() + "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0100&lf=0037&ai=0&DF01=x", "secret", 1000));
    EXPECT_EQ(ReadWanAddresses(router.Url(), "secret", gateway, dns, address), WanAddressRead::Valid);
    EXPECT_EQ(gateway, "100.64.0.1");
    // The simulator was given two DNS servers, and only the first is returned.
    EXPECT_EQ(dns, "100.64.0.53");
    EXPECT_EQ(address, "100.64.0.9");

    router.SetScenario({QStringLiteral("fault hang")});
    // The strings still hold the addresses of the read before. A silent router must clear them, or
    // a caller could take old addresses for current ones.
    EXPECT_EQ(ReadWanAddresses(router.Url(), "secret", gateway, dns, address), WanAddressRead::Silent);
    EXPECT_EQ(gateway, "");
    EXPECT_EQ(dns, "");
    EXPECT_EQ(address, "");
}

// A router whose network page names no address of its own: the gateway and the DNS server count alone.
TEST_F(RouterPages, APageWithoutTheRoutersOwnAddressStillGivesTheGateway) {
    RouterSimulator router(QStringLiteral("secret"),
                           {QStringLiteral("--wan-address"), QStringLiteral("none")});
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    ASSERT_TRUE(SendRouterCommand(
        router.Url() + "/cgi-bin/prim?rc=@&rf=0008&rd=brevant&Wt=0100&lf=0037&ai=0&DF01=x", "secret", 1000));
    std::string gateway;
    std::string dns;
    // Starts as "x" so that the empty result below proves the string was cleared.
    std::string address = "x";
    EXPECT_EQ(ReadWanAddresses(router.Url(), "secret", gateway, dns, address), WanAddressRead::Valid);
    EXPECT_EQ(gateway, "203.0.113.1");
    EXPECT_EQ(address, "");
}

TEST_F(RouterPages, ChannelsComeFromTheSystemInformationPage) {
    RouterSimulator router(QStringLiteral("secret"), {QStringLiteral("--channels"), QStringLiteral("7FF")});
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    // ReadSupportedChannels takes the address and password from the session, unlike the other
    // reads, which get them as arguments.
    Session().RouterUrl = router.Url();
    Session().AdminPassword = "secret";
    std::vector<std::string> channels;
    EXPECT_EQ(ReadSupportedChannels(channels), ChannelRead::Offered);
    // Hexadecimal 7FF has its eleven lowest bits set, and the list holds the eleven channels 1 to
    // 11.
    EXPECT_EQ(channels, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(router.Requests().back().value(QStringLiteral("path")).toString(),
              QStringLiteral("/sysinfo.htm"));

    router.SetScenario({QStringLiteral("channels 0")});
    // An answer that offers no channel is told apart from no answer; both leave the list empty, so
    // callers need the result to know which it was.
    EXPECT_EQ(ReadSupportedChannels(channels), ChannelRead::NoneOffered);
    EXPECT_TRUE(channels.empty());

    router.SetScenario({QStringLiteral("fault hang")});
    EXPECT_EQ(ReadSupportedChannels(channels), ChannelRead::Silent);
    EXPECT_TRUE(channels.empty());
}

// No fault or delay is set, yet the calls must not return early. Each one therefore blocks its
// caller for at least the time checked here.
TEST_F(RouterPages, EveryReadWaitsItsFullTime) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ProbeLogin(router.Url(), "secret"));
    EXPECT_GE(clock.elapsed(), 1000);
    // Starts again from zero; otherwise the login's second would count towards the 1,300 ms.
    clock.restart();
    ASSERT_EQ(ReadRouterState(router.Url(), "secret"), StateRead::Up);
    EXPECT_GE(clock.elapsed(), 1300);
}

// The simulator's HTTP port plays the proxy.
TEST_F(RouterPages, ProxyReachIsAConnectionOnly) {
    quint16 closedPort = 0;
    {
        RouterSimulator proxy;
        ASSERT_TRUE(proxy.Started()) << proxy.Errors().toStdString();
        EXPECT_TRUE(TestProxyReach("http://127.0.0.1:" + std::to_string(proxy.HttpPort())));
        EXPECT_TRUE(TestProxyReach("http://localhost:" + std::to_string(proxy.HttpPort())));
        // Nothing was sent: the proxy logged no request.
        EXPECT_TRUE(proxy.Requests().empty() ||
                    proxy.Requests().front().value(QStringLiteral("path")).toString().isEmpty());
        // Noted while the simulator still runs. The block then ends and destroys it, which leaves
        // a port where nothing listens.
        closedPort = proxy.HttpPort();
    }
    EXPECT_FALSE(TestProxyReach("http://127.0.0.1:" + std::to_string(closedPort)));
    // Names under .invalid are reserved and never resolve, so this attempt fails at the lookup,
    // before any connection.
    EXPECT_FALSE(TestProxyReach("http://no-such-proxy.invalid:3128"));
}

} // namespace
