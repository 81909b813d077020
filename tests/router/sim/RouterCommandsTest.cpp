// The configuration commands sent through the real worker, as the router simulator decoded them.
#include "router/RouterCommands.h"

#include "app/SessionState.h"
#include "router/RouterPages.h"
#include "router/WanFormFixture.h"
#include "support/RouterSimulator.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using testsupport::RouterSimulator;

namespace {

using Query = std::vector<std::pair<QString, QString>>;

// Keeps the pairs in the order given, so comparing two queries checks their order and any repeated
// name as well as their content.
Query Pairs(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Query query;
    for (const auto& [name, value] : pairs) {
        query.emplace_back(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    return query;
}

// One connection type, as the number stored in the session, and the whole query it must produce,
// in order.
struct WanCase {
    int WanType;
    Query Expected;
};

// Holds nothing but the parameter; each run starts its own simulator and sets up the session
// itself.
class WanCommand : public testing::TestWithParam<WanCase> {};

// SendWanSettings is given only the form. It takes the router's address, the password and the
// connection type from the session, so these have to be set before the call. The simulator then
// shows what came over the wire after decoding, which proves the escaping without comparing
// escaped text.
TEST_P(WanCommand, ArrivesDecodedAsTheUserTypedIt) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    // The session is shared by the tests of this program, so it is replaced whole before use;
    // otherwise values from an earlier test would still be in it.
    Session() = SessionState();
    Session().RouterUrl = router.Url();
    Session().AdminPassword = "secret";
    Session().WanType = GetParam().WanType;
    // Each type gets the same full form, so the comparison below also fails when boxes of another
    // type are sent along.
    ASSERT_TRUE(SendWanSettings(FilledWanForm()));
    const std::vector<QJsonObject> requests = router.Requests();
    // Stops the test here, because the lines below index the first request. It also shows that one
    // command makes one request, with no login request ahead of it.
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].value(QStringLiteral("path")).toString(), QStringLiteral("/cgi-bin/prim"));
    EXPECT_EQ(requests[0].value(QStringLiteral("auth")).toString(), QStringLiteral("accepted"));
    EXPECT_EQ(RouterSimulator::Query(requests[0]), GetParam().Expected);
}

// The rows differ in more than their addresses. Type 2 alone has lf 003F, and type 3 places Wt
// after ai, where the others have it before lf. Type 4 sends the PPTP server's address as WG,
// while type 5 sends its gateway there and the server as DI0. IU0 and IW0 carry the account and
// password of whichever type is chosen, and IT0 carries the service name for type 3 but the login
// server for type 6.
INSTANTIATE_TEST_SUITE_P(EveryType, WanCommand,
                         testing::Values(WanCase{1, Pairs({{"rc", "@"},
                                                           {"rf", "0008"},
                                                           {"rd", "brevant"},
                                                           {"Wt", "0100"},
                                                           {"lf", "0037"},
                                                           {"ai", "0"},
                                                           {"DF01", "x"}})},
                                         WanCase{2, Pairs({{"rc", "@"},
                                                           {"rf", "0008"},
                                                           {"rd", "brevant"},
                                                           {"Wt", "0000"},
                                                           {"lf", "003F"},
                                                           {"ai", "0"},
                                                           {"WI", "10.0.0.2"},
                                                           {"WN", "255.255.255.0"},
                                                           {"WG", "10.0.0.1"},
                                                           {"ID00", "10.0.0.53"},
                                                           {"ID01", "10.0.0.54"}})},
                                         WanCase{3, Pairs({{"rc", "@"},
                                                           {"rf", "0008"},
                                                           {"rd", "brevant"},
                                                           {"lf", "0037"},
                                                           {"ai", "0"},
                                                           {"Wt", "0200"},
                                                           {"IU0", "jane doe"},
                                                           {"IW0", "a&b=c d%e-f.g_h"},
                                                           {"IT0", ""}})},
                                         WanCase{4, Pairs({{"rc", "@"},
                                                           {"rf", "1000"},
                                                           {"rd", "brevant"},
                                                           {"Wt", "0300"},
                                                           {"lf", "0037"},
                                                           {"ai", "0"},
                                                           {"WI", "10.1.0.2"},
                                                           {"WN", "255.0.0.0"},
                                                           {"WG", "10.1.0.1"},
                                                           {"IU0", "pptp@isp"},
                                                           {"IW0", "p%20p"}})},
                                         WanCase{5, Pairs({{"rc", "@"},
                                                           {"rf", "4000"},
                                                           {"rd", "brevant"},
                                                           {"Wt", "0700"},
                                                           {"lf", "0037"},
                                                           {"ai", "0"},
                                                           {"WI", "0.0.0.0"},
                                                           {"WN", "0.0.0.0"},
                                                           {"WG", "0.0.0.0"},
                                                           {"DI0", "10.2.0.1"},
                                                           {"IU0", "l2tp"},
                                                           {"IW0", "x#y?z"}})},
                                         WanCase{6, Pairs({{"rc", "@"},
                                                           {"rf", "2000"},
                                                           {"rd", "brevant"},
                                                           {"Wt", "0101"},
                                                           {"lf", "0037"},
                                                           {"ai", "0"},
                                                           {"DF01", "x"},
                                                           {"IU0", "bp"},
                                                           {"IW0", "b+p"},
                                                           {"IT0", "login server"}})},
                                         WanCase{7, Pairs({{"rc", "@"},
                                                           {"rf", "8000"},
                                                           {"rd", "brevant"},
                                                           {"Wt", "0104"},
                                                           {"lf", "0037"},
                                                           {"ai", "0"},
                                                           {"DF01", "x"},
                                                           {"IU0", "telia/user"},
                                                           {"IW0", "t:p;\"q\""}})}));

// A security choice and the pairs that it adds behind the ones common to all wireless commands.
struct WirelessCase {
    int SecurityIndex;
    Query Tail;
};

class WirelessCommand : public testing::TestWithParam<WirelessCase> {};

// The WPA-PSK command is sent here with a short wait; its own wait of 25 s is a property of the text.
TEST_P(WirelessCommand, ArrivesDecodedForEverySecurityChoice) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    // The address and password are passed as arguments below, so the session can stay at its
    // defaults.
    Session() = SessionState();
    // Building and sending are separate steps here, which lets the test choose the wait. Built has
    // to be checked before Text is used.
    const RouterCommand command =
        BuildWirelessCommand(router.Url(), {"My Home & Co", "11", GetParam().SecurityIndex, "k=y 1%"});
    ASSERT_TRUE(command.Built);
    ASSERT_TRUE(SendRouterCommand(command.Text, "secret", 1000));
    const std::vector<QJsonObject> requests = router.Requests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].value(QStringLiteral("path")).toString(), QStringLiteral("/cgi-bin/wlap"));
    // These eight pairs come first whatever the security choice. The first name is RC in capitals,
    // where the WAN commands have rc; the comparison respects case, so the two must not be
    // unified.
    Query expected = Pairs({{"RC", "@"},
                            {"rf", "0010"},
                            {"Xf", "1"},
                            {"KM0", "x"},
                            {"ZW0", "o"},
                            {"rd", "brevant"},
                            {"ZN", "My Home & Co"},
                            {"ZC", "11"}});
    expected.insert(expected.end(), GetParam().Tail.begin(), GetParam().Tail.end());
    // The network name holds an ampersand. Unescaped, it would end the value at "My Home " and
    // start another pair, and the queries would differ.
    EXPECT_EQ(RouterSimulator::Query(requests[0]), expected);
}

// Every choice is given the same key, but choice 0 must not send it. Choice 1 sends it as ZO0 and
// choice 2 as PK, each time as the last pair.
INSTANTIATE_TEST_SUITE_P(
    EveryChoice, WirelessCommand,
    testing::Values(
        WirelessCase{0, Pairs({{"CS", "0"}})},
        WirelessCase{1, Pairs({{"CS", "1"}, {"ZS", "129"}, {"ZO0", "k=y 1%"}})},
        WirelessCase{2,
                     Pairs({{"KM#", "00FF"}, {"KM4", "o"}, {"CS", "2"}, {"KM5", "x"}, {"PK", "k=y 1%"}})}));

TEST(RouterCommands, WirelessAndRebootGoToTheSessionsRouter) {
    // A restart of 60,000 ms keeps the router away well beyond the login probe at the end; with a
    // short one it might be back and answer.
    RouterSimulator router(QStringLiteral("secret"),
                           {QStringLiteral("--restart-ms"), QStringLiteral("60000")});
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    Session() = SessionState();
    Session().RouterUrl = router.Url();
    Session().AdminPassword = "secret";
    ASSERT_TRUE(SendWirelessSettings({"net", "6", 0, ""}));
    // The security choice is the last pair when no key follows, so looking at the end of the query
    // is enough to recognise this command.
    EXPECT_EQ(RouterSimulator::Query(router.Requests().back()).back(),
              std::make_pair(QStringLiteral("CS"), QStringLiteral("0")));

    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(SendReboot());
    // The command's own wait, then the time the router takes to begin its restart.
    EXPECT_GE(clock.elapsed(), 7000);
    // Takes only the first line of the logged request, up to the first carriage return. The
    // question mark stays although no query follows it.
    EXPECT_EQ(router.Requests().back().value(QStringLiteral("request")).toString().section(u'\r', 0, 0),
              QStringLiteral("GET /cgi-bin/rebo? HTTP/1.0"));
    // Restarting: the router does not answer.
    EXPECT_FALSE(ProbeLogin(router.Url(), "secret"));
}

// A false result has two causes, and the request log tells them apart: a command that could not be
// built leaves no request, while one that got no answer leaves one.
TEST(RouterCommands, ACommandThatCannotBeBuiltIsNotSent) {
    RouterSimulator router;
    ASSERT_TRUE(router.Started()) << router.Errors().toStdString();
    Session() = SessionState();
    Session().RouterUrl = router.Url();
    Session().AdminPassword = "secret";
    // The commands exist for types 1 to 7, so type 0 has nothing to build.
    Session().WanType = 0;
    EXPECT_FALSE(SendWanSettings(FilledWanForm()));
    Session().WanType = 3;
    WanSettingsForm form = FilledWanForm();
    // Sixty ampersands become 60 × 3 = 180 characters, above the 127 that UrlEncodeInPlace
    // accepts, though the typed password itself is shorter than that.
    form.PPPoEPasswordEB = std::string(60, '&');
    EXPECT_FALSE(SendWanSettings(form));
    // The same limit for the wireless key: 63 × 3 = 189 characters. Choice 2 is used because
    // choice 0 sends no key.
    EXPECT_FALSE(SendWirelessSettings({"net", "6", 2, std::string(63, '%')}));
    // Checked before the next send, while the log can still show that none of the three refused
    // commands reached the router.
    EXPECT_TRUE(router.Requests().empty());

    // A command that is built is sent, and one that is not answered is not taken.
    router.SetScenario({QStringLiteral("fault hang")});
    EXPECT_FALSE(SendWirelessSettings({"net", "6", 0, ""}));
    // The result above was false as well, but here the request did arrive.
    ASSERT_EQ(router.Requests().size(), 1U);
    EXPECT_EQ(router.Requests().front().value(QStringLiteral("path")).toString(),
              QStringLiteral("/cgi-bin/wlap"));
}

} // namespace
