// Internet Setting step 6 through the real window in the simulated home network: what the router
// receives for each connection type and wireless security, its restart and the wait for it, and every
// way the sending can fail, as the user sees it.
#include "QtPrinters.h"
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <vector>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;
using testsupport::TypeInto;
using Query = std::vector<std::pair<QString, QString>>;

// Lets the expected queries be written as plain tables. The result is a vector and not a map, so
// order, repeated names and empty values all count when it is compared with what the router
// received.
Query Pairs(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Query query;
    for (const auto& [name, value] : pairs) {
        // The literals are read as UTF-8, so a non-ASCII value in a table would keep its
        // characters.
        query.emplace_back(QString::fromUtf8(name), QString::fromUtf8(value));
    }
    return query;
}

// The wireless command's fixed start, the name and channel that every journey sends, then its end.
Query WirelessQuery(const Query& security) {
    // The name holds a space and an ampersand on purpose. Sent unescaped, "Home & Garden" would be
    // cut at the ampersand and the rest read as another parameter, so the comparison shows that
    // the name arrives whole.
    Query query = Pairs({{"RC", "@"},
                         {"rf", "0010"},
                         {"Xf", "1"},
                         {"KM0", "x"},
                         {"ZW0", "o"},
                         {"rd", "brevant"},
                         {"ZN", "Home & Garden"},
                         {"ZC", "6"}});
    // The security pairs must come last, because the comparison is by position.
    query.insert(query.end(), security.begin(), security.end());
    return query;
}

// The complete ending of the wireless command when the security choice is 0. Choices 1 and 2 send
// CS with 1 or 2 instead, together with further pairs that carry the key.
const Query NoSecurity = Pairs({{"CS", "0"}});

// What the user enters, and the two queries the router must receive because of it. The choice
// lists the label clicked for the type, a second label for the types behind Other or nullptr, the
// boxes with their texts, the number of the wireless security and its key.
struct ApplyCase {
    const char* Name;
    homenet::SettingsChoice Choice;
    Query WanQuery;
    Query WirelessQuery;
};

// GoogleTest finds this through the argument's namespace and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const ApplyCase& c, std::ostream* out) {
    *out << c.Name;
}

// Adds to the journey the view from the router's side: which commands arrived and in what order,
// and how the window must look when a sending has failed.
class Apply : public homenet::WizardJourney {
protected:
    // The configuration requests the router received, from the first command on.
    std::vector<QJsonObject> Commands() const {
        // Built anew from the router's record at each call, so a copy taken before a click does
        // not show the commands that the click causes.
        std::vector<QJsonObject> commands;
        for (QJsonObject& request : RouterRequests()) {
            // The wizard also makes other requests to the router; only paths below /cgi-bin/ count
            // as commands here, so those others cannot disturb the comparisons.
            if (request.value(QStringLiteral("path")).toString().startsWith(QStringLiteral("/cgi-bin/"))) {
                commands.push_back(std::move(request));
            }
        }
        return commands;
    }

    // Keeps the order and the repeats, so one comparison shows a command that is absent, extra or
    // out of turn.
    QStringList CommandPaths() const {
        QStringList paths;
        for (const QJsonObject& command : Commands()) {
            paths.append(command.value(QStringLiteral("path")).toString());
        }
        return paths;
    }

    // The page after a failed sending: step 6 with its picture, the bar full, Next disabled and the
    // message of every failure of this step.
    void ExpectFailedSending() {
        // To be called straight after the failed sending, while the message is still open, since
        // it expects that message on the screen.
        TMainForm& form = Form();
        EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
        EXPECT_EQ(Session().InternetSettingStep, 6);
        EXPECT_EQ(Session().ErrorCode, ErrorId::SettingsNotTaken);
        EXPECT_TRUE(MessageShown("ERRIDLAN"));
        EXPECT_TRUE(Shows(form.InternetSettingP4Desc2IB, QStringLiteral("ISP4MSG2")));
        // 330 is the width of the full bar: the bar ends full after a failure too, wherever the
        // sending stopped.
        EXPECT_EQ(BarWidth(form.InternetSettingPercentSB), 330);
        // isEnabledTo leaves the state of the form itself out of account. With plain isEnabled, a
        // form disabled behind the open message would make both buttons look disabled, and the
        // check of Back below would fail.
        EXPECT_FALSE(form.InternetSettingNextBtnIB->isEnabledTo(&form));
        EXPECT_TRUE(form.InternetSettingBackBtnIB->isEnabledTo(&form));
    }
};

class ApplyJourney : public Apply, public testing::WithParamInterface<ApplyCase> {};

// Runs once for each row of the table below, from the first page through the sending to Network
// Status.
TEST_P(ApplyJourney, RouterGetsTheSettingsThenRestartsAndTheStatusPageFollows) {
    const ApplyCase& c = GetParam();
    // The walk is a helper, and a fatal failure inside it would end only the helper; this wrapper
    // ends the test as well, so nothing is sent from a wrong page.
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(c.Choice));
    // Steps 1 to 5 must not send any command. This also makes the later list belong entirely to
    // the click on step 6.
    ASSERT_TRUE(Commands().empty());

    // Holds the milliseconds from the click until Network Status step 1 was seen, and is empty if
    // that page did not come.
    const std::optional<qint64> statusPageAfter = ClickSend();

    // The status page came after the restarted router answered; its check passes in this network.
    TMainForm& form = Form();
    EXPECT_TRUE(statusPageAfter.has_value()) << "Network Status step 1 was not shown";
    EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
    EXPECT_EQ(FrontPage(form), form.NetworkStatusPL);
    // Already 2, although the line above speaks of step 1: the check on step 1 passes and the
    // wizard goes on to the closing page by itself.
    EXPECT_EQ(Session().NetworkStatusStep, 2);
    EXPECT_EQ(Session().InternetSettingStep, 6);
    EXPECT_TRUE(Shows(form.InternetSettingNextBtnIB, QStringLiteral("BTNNEXT")));

    const std::vector<QJsonObject> commands = Commands();
    // An ASSERT, because the lines below index three commands. The order matters too: the settings
    // for the connection and the wireless network go out before the restart.
    ASSERT_EQ(CommandPaths(), (QStringList{QStringLiteral("/cgi-bin/prim"), QStringLiteral("/cgi-bin/wlap"),
                                           QStringLiteral("/cgi-bin/rebo")}));
    EXPECT_EQ(Query(commands[0]), c.WanQuery);
    EXPECT_EQ(Query(commands[1]), c.WirelessQuery);
    // The restart is a bare path without parameters.
    EXPECT_TRUE(Query(commands[2]).empty());
    // Matching queries alone would not show that the router took them, so each command must also
    // have been answered with 200 and its password accepted.
    for (const QJsonObject& command : commands) {
        EXPECT_EQ(command.value(QStringLiteral("status")).toInt(), 200);
        EXPECT_EQ(command.value(QStringLiteral("auth")).toString(), QStringLiteral("accepted"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ConnectionTypesAndSecurity, ApplyJourney,
    testing::Values(
        ApplyCase{"DynamicIp",
                  {&TMainForm::ISSelectDynamicLbl, nullptr, {}, 0, ""},
                  Pairs({{"rc", "@"},
                         {"rf", "0008"},
                         {"rd", "brevant"},
                         {"Wt", "0100"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"DF01", "x"}}),
                  WirelessQuery(NoSecurity)},
        ApplyCase{"StaticIp",
                  {&TMainForm::ISSelectStaticLbl,
                   nullptr,
                   {{&TMainForm::StaticIPEB, "203.0.113.2"},
                    {&TMainForm::StaticMaskEB, "255.255.255.0"},
                    {&TMainForm::StaticGatewayEB, "203.0.113.1"},
                    {&TMainForm::StaticDNS1EB, "203.0.113.53"},
                    {&TMainForm::StaticDNS2EB, "203.0.113.54"}},
                   0,
                   ""},
                  Pairs({{"rc", "@"},
                         {"rf", "0008"},
                         {"rd", "brevant"},
                         {"Wt", "0000"},
                         {"lf", "003F"},
                         {"ai", "0"},
                         {"WI", "203.0.113.2"},
                         {"WN", "255.255.255.0"},
                         {"WG", "203.0.113.1"},
                         {"ID00", "203.0.113.53"},
                         {"ID01", "203.0.113.54"}}),
                  WirelessQuery(NoSecurity)},
        ApplyCase{"Pppoe",
                  {&TMainForm::ISSelectPPPoELbl,
                   nullptr,
                   {{&TMainForm::PPPoEUsernameEB, "jane doe"}, {&TMainForm::PPPoEPasswordEB, "a&b=c d%e"}},
                   0,
                   ""},
                  Pairs({{"rc", "@"},
                         {"rf", "0008"},
                         {"rd", "brevant"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"Wt", "0200"},
                         {"IU0", "jane doe"},
                         {"IW0", "a&b=c d%e"},
                         {"IT0", ""}}),
                  WirelessQuery(NoSecurity)},
        ApplyCase{"Pptp",
                  {&TMainForm::ISSelectOtherLbl,
                   &TMainForm::ISSelectPPTPLbl,
                   {{&TMainForm::ISWANPPTPIPEB, "10.1.0.2"},
                    {&TMainForm::ISWANPPTPMaskEB, "255.0.0.0"},
                    {&TMainForm::ISWANPPTPServerIPEB, "10.1.0.1"},
                    {&TMainForm::ISWANPPTPAccountEB, "pptp@isp"},
                    {&TMainForm::ISWANPPTPPasswordEB, "p%20p"}},
                   0,
                   ""},
                  Pairs({{"rc", "@"},
                         {"rf", "1000"},
                         {"rd", "brevant"},
                         {"Wt", "0300"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"WI", "10.1.0.2"},
                         {"WN", "255.0.0.0"},
                         {"WG", "10.1.0.1"},
                         {"IU0", "pptp@isp"},
                         {"IW0", "p%20p"}}),
                  WirelessQuery(NoSecurity)},
        ApplyCase{"L2tp",
                  {&TMainForm::ISSelectOtherLbl,
                   &TMainForm::ISSelectL2TPLbl,
                   {{&TMainForm::ISWANL2TPServerIPEB, "vpn.provider.example"},
                    {&TMainForm::ISWANL2TPAccountEB, "l2tp"},
                    {&TMainForm::ISWANL2TPPasswordEB, "x#y?z"}},
                   0,
                   ""},
                  Pairs({{"rc", "@"},
                         {"rf", "4000"},
                         {"rd", "brevant"},
                         {"Wt", "0700"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"WI", "0.0.0.0"},
                         {"WN", "0.0.0.0"},
                         {"WG", "0.0.0.0"},
                         {"DI0", "vpn.provider.example"},
                         {"IU0", "l2tp"},
                         {"IW0", "x#y?z"}}),
                  WirelessQuery(NoSecurity)},
        ApplyCase{"BigPond",
                  {&TMainForm::ISSelectOtherLbl,
                   &TMainForm::ISSelectBigPondLbl,
                   {{&TMainForm::ISWANBigPondAccountEB, "bp"},
                    {&TMainForm::ISWANBigPondPasswordEB, "b+p"},
                    {&TMainForm::ISWANBigPondServerEB, "login server"}},
                   0,
                   ""},
                  Pairs({{"rc", "@"},
                         {"rf", "2000"},
                         {"rd", "brevant"},
                         {"Wt", "0101"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"DF01", "x"},
                         {"IU0", "bp"},
                         {"IW0", "b+p"},
                         {"IT0", "login server"}}),
                  WirelessQuery(NoSecurity)},
        ApplyCase{"Telia",
                  {&TMainForm::ISSelectOtherLbl,
                   &TMainForm::ISSelectTeliaLbl,
                   {{&TMainForm::ISWANTeliaUsernameEB, "telia/user"},
                    {&TMainForm::ISWANTeliaPasswordEB, "t:p;\"q\""}},
                   0,
                   ""},
                  Pairs({{"rc", "@"},
                         {"rf", "8000"},
                         {"rd", "brevant"},
                         {"Wt", "0104"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"DF01", "x"},
                         {"IU0", "telia/user"},
                         {"IW0", "t:p;\"q\""}}),
                  WirelessQuery(NoSecurity)},
        ApplyCase{"DynamicIpWithWep",
                  {&TMainForm::ISSelectDynamicLbl, nullptr, {}, 1, "k;y%1"},
                  Pairs({{"rc", "@"},
                         {"rf", "0008"},
                         {"rd", "brevant"},
                         {"Wt", "0100"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"DF01", "x"}}),
                  WirelessQuery(Pairs({{"CS", "1"}, {"ZS", "129"}, {"ZO0", "k;y%1"}}))},
        ApplyCase{"DynamicIpWithWpaPsk",
                  {&TMainForm::ISSelectDynamicLbl, nullptr, {}, 2, "k=y 1% & more"},
                  Pairs({{"rc", "@"},
                         {"rf", "0008"},
                         {"rd", "brevant"},
                         {"Wt", "0100"},
                         {"lf", "0037"},
                         {"ai", "0"},
                         {"DF01", "x"}}),
                  WirelessQuery(Pairs(
                      {{"KM#", "00FF"}, {"KM4", "o"}, {"CS", "2"}, {"KM5", "x"}, {"PK", "k=y 1% & more"}}))}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Apply, KeepsTheRoutersWaitsFromTheClickToTheStatusPage) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    const std::optional<qint64> elapsed = ClickSend();
    // Must come before the value is used, because an empty optional has no time to compare.
    ASSERT_TRUE(elapsed.has_value()) << "Network Status step 1 was not shown; error code "
                                     << Session().ErrorCode;
    // The waits the router expects add up to 13.0 s; the pings after the restart come on top.
    EXPECT_GE(*elapsed, 13000);
}

// Covers a failure between two commands and the way out of it: the first sending stops at the
// wireless command, the second starts from the beginning.
TEST_F(Apply, FailedWirelessCommandSendsNoRestartAndBackThenNextSendsEverythingAgain) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    // Set after the walk, so the fault meets only the sending. The WAN command before it is still
    // answered normally.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault hang@/cgi-bin/wlap")}));
    ClickSend();
    ExpectFailedSending();
    // The router records the hanging command as received although it does not answer it. What
    // counts is that /cgi-bin/rebo is absent: a router with half of its settings is not restarted.
    EXPECT_EQ(CommandPaths(),
              (QStringList{QStringLiteral("/cgi-bin/prim"), QStringLiteral("/cgi-bin/wlap")}));

    // OK only closes the message.
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_TRUE(NoMessageShown());
    // Closing the message does not open the way forward. The user has to go back to step 5, where
    // Next is enabled again. Plain isEnabled is used, now that no message is open.
    EXPECT_FALSE(Form().InternetSettingNextBtnIB->isEnabled());

    // An empty scenario removes the fault, so the second sending meets a router that behaves
    // normally.
    ASSERT_TRUE(net_.SetRouterScenario({}));
    Click(Form().InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 5);
    ASSERT_TRUE(Form().InternetSettingNextBtnIB->isEnabled());
    ClickSend();
    EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
    EXPECT_EQ(FrontPage(Form()), Form().NetworkStatusPL);
    // The record covers both sendings: two commands from the first and three from the second. The
    // repeated /cgi-bin/prim shows that the second did not resume at the command that had failed.
    EXPECT_EQ(CommandPaths(), (QStringList{QStringLiteral("/cgi-bin/prim"), QStringLiteral("/cgi-bin/wlap"),
                                           QStringLiteral("/cgi-bin/prim"), QStringLiteral("/cgi-bin/wlap"),
                                           QStringLiteral("/cgi-bin/rebo")}));
}

TEST_F(Apply, RouterThatDoesNotComeBackAfterItsRestartFailsAlthoughEveryCommandWasTaken) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    // The restart lasts longer than the ten pings: the router neither answers them nor the web.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("restart-ms 40000")}));
    ClickSend();
    ExpectFailedSending();
    const std::vector<QJsonObject> commands = Commands();
    // All three commands arrived, and the loop below finds each answered with 200. The failure can
    // therefore come only from the wait after the restart.
    ASSERT_EQ(CommandPaths(), (QStringList{QStringLiteral("/cgi-bin/prim"), QStringLiteral("/cgi-bin/wlap"),
                                           QStringLiteral("/cgi-bin/rebo")}));
    for (const QJsonObject& command : commands) {
        EXPECT_EQ(command.value(QStringLiteral("status")).toInt(), 200);
    }
}

// The counterpart to the hanging wireless command: here the very first command is answered, but
// with a refusal, and that has to stop the sending just the same.
TEST_F(Apply, RefusedWanCommandSendsNothingElse) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault unauthorized@/cgi-bin/prim")}));
    ClickSend();
    ExpectFailedSending();
    // A single path: after the refusal neither the wireless settings nor the restart may follow.
    EXPECT_EQ(CommandPaths(), (QStringList{QStringLiteral("/cgi-bin/prim")}));
}

// A router whose clock was never set refuses the command with " 200" in its date and in its body.
TEST_F(Apply, WanCommandRefusedByARouterWithoutAClockFailsTheSending) {
    // Set before the walk, so that the earlier steps also have to manage with this router's dates.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("unset-clock")}));
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    // Each call replaces the whole scenario, so unset-clock is named again beside the fault;
    // without it the clock would be normal and the refusal an ordinary one.
    ASSERT_TRUE(net_.SetRouterScenario(
        {QStringLiteral("unset-clock"), QStringLiteral("fault unauthorized@/cgi-bin/prim")}));
    ClickSend();
    ExpectFailedSending();
    const std::vector<QJsonObject> commands = Commands();
    // An ASSERT, because front() below needs at least one command.
    ASSERT_EQ(CommandPaths(), (QStringList{QStringLiteral("/cgi-bin/prim")}));
    // Confirms that the router really answered 401. A check that looks for " 200" anywhere in the
    // reply would find it in the date or the body, take the refusal for success and go on to the
    // wireless command.
    EXPECT_EQ(commands.front().value(QStringLiteral("status")).toInt(), 401);
}

} // namespace
