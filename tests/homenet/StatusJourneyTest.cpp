// Network Status step 1 through the real window in the simulated home network: after the settings
// were sent, the check of each link, with the router simulator's state and faults, the internet side's
// hosts and a real proxy in isp set by each test; the crosses, messages and what their OK does.
#include "QtPrinters.h"
#include "WizardJourney.h"
#include "app/ProgramSettings.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

using homenet::Namespace;
using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;

using Cross = TPictureControl* TMainForm::*;

// A real HTTP proxy (tinyproxy) on the internet side, 203.0.113.1, for the browser's proxy setting.
class ProxyInIsp {
public:
    // Writes a config into its own temporary folder, starts the proxy in isp and waits until its
    // port is open. Each path that fails leaves started_ false and throws nothing, so a test must
    // check Started() before it relies on the proxy.
    ProxyInIsp(const homenet::HomeNetwork& net, int port) : net_(net), port_(port) {
        QFile config(dir_.filePath(QStringLiteral("tinyproxy.conf")));
        if (!config.open(QIODevice::WriteOnly)) {
            return;
        }
        // Listen binds the proxy to the isp address alone, and with an Allow line tinyproxy
        // refuses clients outside the range named.
        config.write(QStringLiteral("Port %1\nListen %2\nTimeout 30\nMaxClients 10\nAllow 192.168.0.0/24\n")
                         .arg(port)
                         .arg(net.IspAddress())
                         .toUtf8());
        // Closing flushes the buffered text to disk; the proxy started next would otherwise read
        // an empty or partial config.
        config.close();
        // With -d tinyproxy stays in the foreground, and "ip netns exec" replaces itself with the
        // command it runs, so process_ is the proxy itself and the destructor's terminate()
        // reaches it.
        process_.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"),
                                              net.NamespaceName(Namespace::Isp), QStringLiteral("tinyproxy"),
                                              QStringLiteral("-d"), QStringLiteral("-c"), config.fileName()});
        // Up to 100 looks with 100 ms between them, so at least 10 s before giving up; a proxy
        // that exits early, for instance because the port is taken, ends the wait at once.
        for (int i = 0; i < 100 && process_.state() != QProcess::NotRunning; ++i) {
            if (Listening()) {
                started_ = true;
                return;
            }
            // qWait keeps the event loop running, which lets process_ notice that the proxy has
            // exited; a plain sleep would leave state() stale.
            QTest::qWait(100);
        }
    }
    // Asks the proxy to end and waits up to 5 s before killing it, so that the port is free again
    // when the object is gone.
    ~ProxyInIsp() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool Started() const { return started_; }

private:
    // ss succeeds also when no socket matches, so the output decides: -H leaves out the header
    // line, and any text left is a listening TCP socket on the port.
    bool Listening() const {
        const homenet::CommandResult result =
            net_.RunIn(Namespace::Isp, {QStringLiteral("ss"), QStringLiteral("-Hltn"),
                                        QStringLiteral("sport = :%1").arg(port_)});
        return result.Succeeded() && !result.Output.trimmed().isEmpty();
    }

    // Held by reference: the network must outlive the proxy. The tests pass the fixture's net_ and
    // keep the proxy as a local.
    const homenet::HomeNetwork& net_;
    int port_;
    // Declared before process_ and therefore destroyed after it: the config's folder goes only
    // once the process object is gone.
    QTemporaryDir dir_;
    QProcess process_;
    bool started_ = false;
};

// Fixture of all the tests here: it isolates the check from the desktop's proxy variables, walks
// the wizard to the check and compares the window with one of three results: the closing page, a
// failed link with its message, or the proxy dialog.
class StatusCheck : public homenet::WizardJourney {
protected:
    void SetUp() override {
        // The browser's proxy comes from the environment here; none unless a test sets one.
        for (const char* name : ProxyVariables) {
            // An empty optional means the variable was not set, which TearDown must tell from one
            // set to an empty text.
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                      : std::nullopt);
            qunsetenv(name);
        }
        // Runs after the variables are cleared, so nothing the base class sets up can pick up the
        // desktop's proxy.
        homenet::WizardJourney::SetUp();
    }

    void TearDown() override {
        // The window and network are taken down first, while the test's own environment still
        // holds; the saved variables come back after that.
        homenet::WizardJourney::TearDown();
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

    // Call it before the check starts. TearDown undoes it, since http_proxy is one of the saved
    // variables.
    void UseProxy(const QString& hostAndPort) {
        qputenv("http_proxy", (QStringLiteral("http://") + hostAndPort).toUtf8());
    }

    // The whole way to the check: detection, the settings, the sending; the check runs at once.
    void SendAndCheck(const homenet::SettingsChoice& choice = DynamicIpWithoutSecurity()) {
        ASSERT_NO_FATAL_FAILURE(WalkToStepFive(choice));
        // An empty result means that the sending failed before Network Status; the session's error
        // code then tells why.
        ASSERT_TRUE(ClickSend().has_value())
            << "Network Status step 1 was not reached; error code " << Session().ErrorCode;
    }

    void ExpectClosingPage() {
        TMainForm& form = Form();
        EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
        EXPECT_FALSE(windows_.ProxySettingDlg->isVisible());
        EXPECT_EQ(FrontPage(form), form.NetworkStatusPL);
        EXPECT_EQ(Session().NetworkStatusStep, 2);
        EXPECT_FALSE(Session().NetworkStatusErrorPending);
        EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
        EXPECT_TRUE(Shows(form.NetworkStatusStep2MsgIB, QStringLiteral("NSP2MSG")));
        EXPECT_FALSE(form.NetworkStatusStep1ImgIB->isVisible());
        EXPECT_FALSE(form.NetworkStatusNextBtnIB->isVisible());
        ExpectCross(nullptr);
    }

    // Exactly the one cross of the failed link, or none.
    void ExpectCross(Cross expected) {
        // Compares pointers to members, so nullptr matches none of the three and each cross must
        // then be hidden. With the WAN cross expected, the ISP and LAN ones must be hidden as
        // well.
        TMainForm& form = Form();
        for (const Cross cross : {&TMainForm::NetworkStatusISPErrIB, &TMainForm::NetworkStatusWANErrIB,
                                  &TMainForm::NetworkStatusLANErrIB}) {
            EXPECT_EQ((form.*cross)->isVisible(), cross == expected)
                << (form.*cross)->objectName().toStdString();
        }
    }

    // Step 1 with the diagram, the cross, the message of `code` over the disabled window, Next
    // disabled.
    void ExpectFailedCheck(ErrorId code, const char* picture, Cross cross) {
        TMainForm& form = Form();
        EXPECT_EQ(Session().ErrorCode, code);
        EXPECT_TRUE(MessageShown(picture));
        EXPECT_FALSE(windows_.ProxySettingDlg->isVisible());
        EXPECT_EQ(FrontPage(form), form.NetworkStatusPL);
        EXPECT_EQ(Session().NetworkStatusStep, 1);
        EXPECT_TRUE(form.NetworkStatusStep1ImgIB->isVisible());
        EXPECT_TRUE(Shows(form.NetworkStatusStep1MsgIB, QStringLiteral("NSP1MSG")));
        // The open message disables the whole window, and isEnabled() would then be false for
        // every button in it. isEnabledTo(&form) leaves the window's own state out and shows what
        // was set on the button.
        EXPECT_FALSE(form.NetworkStatusNextBtnIB->isEnabledTo(&form));
        EXPECT_TRUE(form.NetworkStatusBackBtnIB->isEnabledTo(&form));
        ExpectCross(cross);
    }

    void ExpectProxyDialog(const QString& hostAndPort) {
        EXPECT_EQ(Session().ErrorCode, ErrorId::ProxyUnreachable);
        EXPECT_TRUE(NoMessageShown());
        // Fatal, unlike the checks around it: the dialog's picture and text mean nothing if it
        // never opened.
        ASSERT_TRUE(windows_.ProxySettingDlg->isVisible());
        EXPECT_FALSE(Form().isEnabled());
        EXPECT_TRUE(Shows(windows_.ProxySettingDlg->MsgIB, QStringLiteral("ERRNSPROXY")));
        EXPECT_EQ(windows_.ProxySettingDlg->InputEB->text(), hostAndPort);
        ExpectCross(&TMainForm::NetworkStatusWANErrIB);
    }

    // The router was asked for its WAN state, then for its addresses.
    int AddressReads() const {
        // Counts the reads of the address page alone: /brevant.htm?rc=&rf=0020 counts, while the
        // state page with rf=0004 does not. The size is tested first so that query[1] exists.
        int reads = 0;
        for (const QJsonObject& request : RouterRequests()) {
            const auto query = Query(request);
            if (request.value(QStringLiteral("path")).toString() == QStringLiteral("/brevant.htm") &&
                query.size() == 2 && query[1].second == QStringLiteral("0020")) {
                ++reads;
            }
        }
        return reads;
    }

    // Both spellings are listed because programs differ in which one they read; one left set could
    // bring a proxy into a test that wants none.
    static constexpr const char* ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                                     "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST_F(StatusCheck, EveryLinkGoodShowsTheClosingPage) {
    SendAndCheck();
    ExpectClosingPage();
    EXPECT_EQ(Session().WanGateway, "203.0.113.1");
    EXPECT_EQ(Session().WanDns, "203.0.113.53");
    EXPECT_GE(AddressReads(), 1);
}

TEST_F(StatusCheck, ProbeHostThatDoesNotAnswerChangesNothing) {
    Settings().InternetProbeAddress = "203.0.113.98";
    SendAndCheck();
    ExpectClosingPage();
}

// The link is cut from the hook and not before the sending, because the settings travel over the
// same LAN link and would not reach the router.
TEST_F(StatusCheck, RouterCutOffShowsTheLanCrossAndOkChecksAgain) {
    // The router's LAN side goes dark once the check begins (the cable pulled at the router).
    WhenStatusCheckBegins(
        [this] { ASSERT_TRUE(net_.SetLinkUp(Namespace::Router, net_.RouterLanInterface(), false)); });
    SendAndCheck();
    ExpectFailedCheck(ErrorId::StatusRouterSilent, "ERRIDLAN", &TMainForm::NetworkStatusLANErrIB);
    // The check stopped at the WAN state, which it asks for first, so the addresses were never
    // requested.
    EXPECT_EQ(AddressReads(), 0);

    // The link must be back before the click, because OK runs the check again and the closing page
    // is expected right after it.
    ASSERT_TRUE(net_.Restore());
    Click(windows_.ErrMsgForm->OKBBtn);
    ExpectClosingPage();
}

// The scenario changes only after the walk to step 5, since the connection type step reads the
// router's state page too and should still see a working link.
TEST_F(StatusCheck, RouterReportingItsWanLinkDownShowsTheWanCross) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-mode down")}));
    ASSERT_TRUE(ClickSend().has_value());
    ExpectFailedCheck(ErrorId::StatusWanDown, "ERRIDWAN", &TMainForm::NetworkStatusWANErrIB);
    EXPECT_EQ(AddressReads(), 0);
}

struct NoGatewayCase {
    const char* Name;
    bool RouterAnswersPings;
    ErrorId Code;
    const char* Picture;
    Cross CrossAt;
};

// GoogleTest finds this by argument type and prints the row's name in place of the struct's raw
// bytes.
void PrintTo(const NoGatewayCase& c, std::ostream* out) {
    *out << c.Name;
}

class NoGateway : public StatusCheck, public testing::WithParamInterface<NoGatewayCase> {};

TEST_P(NoGateway, AfterFifteenReadsThePingOfTheRouterTellsWhichLinkFailed) {
    const NoGatewayCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-gateway 0.0.0.0")}));
    if (!c.RouterAnswersPings) {
        // Pings are ignored only from the start of the check: the sending before it pings the
        // restarted router and needs the answer.
        WhenStatusCheckBegins([this] {
            ASSERT_TRUE(net_.SetSysctl(Namespace::Router, QStringLiteral("net.ipv4.icmp_echo_ignore_all"),
                                       QStringLiteral("1")));
        });
    }
    ASSERT_TRUE(ClickSend().has_value());
    ExpectFailedCheck(c.Code, c.Picture, c.CrossAt);
    EXPECT_EQ(AddressReads(), 15);
}

INSTANTIATE_TEST_SUITE_P(RouterPings, NoGateway,
                         testing::Values(NoGatewayCase{"RouterAnswers", true, ErrorId::WanSettings,
                                                       "ERRNSSETTING", &TMainForm::NetworkStatusWANErrIB},
                                         NoGatewayCase{"RouterSilent", false, ErrorId::RouterUnreachable,
                                                       "ERRIDLAN", &TMainForm::NetworkStatusLANErrIB}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(StatusCheck, OkOnTheSettingsMessageReturnsToTheConnectionType) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    // A gateway that nobody answers for.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-gateway 203.0.113.77")}));
    ASSERT_TRUE(ClickSend().has_value());
    ExpectFailedCheck(ErrorId::WanSettings, "ERRNSSETTING", &TMainForm::NetworkStatusWANErrIB);
    // One read is enough here: the router does name a gateway, so there is nothing to wait for,
    // and its silence to the ping fails the check. Compare the 15 reads for 0.0.0.0.
    EXPECT_EQ(AddressReads(), 1);

    Click(windows_.ErrMsgForm->OKBBtn);
    TMainForm& form = Form();
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_TRUE(form.ISWANAllPL->isVisible());
    EXPECT_TRUE(NoMessageShown());
}

struct DnsCase {
    const char* Name;
    // True walks with a static IP and two typed DNS servers, false with PPPoE.
    bool StaticIp;
    const char* Servers;
    // None: the check passes.
    ErrorId Code;
};

void PrintTo(const DnsCase& c, std::ostream* out) {
    *out << c.Name;
}

class DnsServer : public StatusCheck, public testing::WithParamInterface<DnsCase> {};

TEST_P(DnsServer, IsPingedForStaticIpOnlyAndOnlyTheFirstOfTwo) {
    const DnsCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(
        c.StaticIp ? StaticIp("203.0.113.20", "203.0.113.1", "203.0.113.53", "203.0.113.54") : Pppoe()));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-dns ") + QLatin1StringView(c.Servers)}));
    ASSERT_TRUE(ClickSend().has_value());
    if (c.Code == ErrorId::None) {
        ExpectClosingPage();
    } else {
        ExpectFailedCheck(c.Code, "ERRNSDNS", &TMainForm::NetworkStatusWANErrIB);
    }
}

// 203.0.113.53 answers pings, 203.0.113.88 does not.
INSTANTIATE_TEST_SUITE_P(
    Servers, DnsServer,
    testing::Values(DnsCase{"StaticIpSilentServer", true, "203.0.113.88", ErrorId::DnsServer},
                    DnsCase{"PppoeSilentServerIsNotPinged", false, "203.0.113.88", ErrorId::None},
                    DnsCase{"StaticIpFirstOfTwoAnswers", true, "203.0.113.53, 203.0.113.88", ErrorId::None},
                    DnsCase{"StaticIpFirstOfTwoSilent", true, "203.0.113.88, 203.0.113.53",
                            ErrorId::DnsServer}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(StatusCheck, ReachableProxyPasses) {
    ProxyInIsp proxy(net_, 8888);
    ASSERT_TRUE(proxy.Started());
    UseProxy(QStringLiteral("203.0.113.1:8888"));
    SendAndCheck();
    ExpectClosingPage();
    // The session keeps the proxy with its scheme, while the proxy dialog shows host and port
    // only.
    EXPECT_EQ(Session().ProxyAddress, "http://203.0.113.1:8888");
}

TEST_F(StatusCheck, UnreachableProxyShowsTheProxyDialogAndItsOkChecksAgain) {
    // Nothing listens on port 3999 yet, so the connection is refused at once, unlike the dropped
    // packets of the next test.
    UseProxy(QStringLiteral("203.0.113.1:3999"));
    SendAndCheck();
    ExpectProxyDialog(QStringLiteral("203.0.113.1:3999"));

    // The proxy is there now: OK runs the whole check again, which passes.
    ProxyInIsp proxy(net_, 3999);
    ASSERT_TRUE(proxy.Started());
    Click(windows_.ProxySettingDlg->OKBBtn);
    ExpectClosingPage();
}

TEST_F(StatusCheck, ProxyThatSwallowsTheConnectionIsGivenUpWhileTheWindowKeepsTicking) {
    // Whatever reaches the proxy's port is dropped without an answer.
    for (const QStringList& command :
         {QStringList{QStringLiteral("nft"), QStringLiteral("add"), QStringLiteral("table"),
                      QStringLiteral("inet"), QStringLiteral("swallow")},
          QStringList{QStringLiteral("nft"), QStringLiteral("add"), QStringLiteral("chain"),
                      QStringLiteral("inet"), QStringLiteral("swallow"), QStringLiteral("input"),
                      QStringLiteral("{ type filter hook input priority 0 ; }")},
          QStringList{QStringLiteral("nft"), QStringLiteral("add"), QStringLiteral("rule"),
                      QStringLiteral("inet"), QStringLiteral("swallow"), QStringLiteral("input"),
                      QStringLiteral("tcp"), QStringLiteral("dport"), QStringLiteral("8888"),
                      QStringLiteral("drop")}}) {
        // The order matters: the chain needs its table and the rule needs its chain. The rules
        // live in isp's namespace only, and a dropped packet gets no refusal, so the connection
        // attempt hangs until the caller gives up.
        const homenet::CommandResult result = net_.RunIn(Namespace::Isp, command);
        ASSERT_TRUE(result.Succeeded()) << result.Describe().toStdString();
    }
    UseProxy(QStringLiteral("203.0.113.1:8888"));
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));

    // A timer of the test's own ticks every 50 ms while the check runs; the longest gap between two
    // ticks shows whether the window was held.
    QElapsedTimer clock;
    // -1 stands for no tick yet, so the first tick only sets the starting point and the time
    // before it is not taken for a gap.
    qint64 lastTick = -1;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        const qint64 now = clock.elapsed();
        if (lastTick >= 0) {
            // Ticks at 100, 150 and 1900 ms give gaps of 50 and 1750, so the longest is 1750 and
            // passes; a loop blocked for the full 5 s between two ticks would show about 5000 and
            // fail.
            longestGap = std::max(longestGap, now - lastTick);
        }
        lastTick = now;
    });
    // Started before the ticker, since elapsed() has no meaning on a clock that has not been
    // started.
    clock.start();
    ticker.start();
    // The click returns only when the check is over, so ticks arrive during it only if the wizard
    // keeps processing events while it waits.
    ASSERT_TRUE(ClickSend().has_value());
    // Covers the sending of the settings as well as the check, hence the wide limit below.
    const qint64 total = clock.elapsed();
    ticker.stop();

    ExpectProxyDialog(QStringLiteral("203.0.113.1:8888"));
    // The system would try for about two minutes; the check gives up long before.
    EXPECT_LT(total, 90000);
    // Far below the attempt's bound of 5 s.
    EXPECT_LT(longestGap, 2500);
}

// Each failed check raises the retry count: 1 and 2 still open the proxy dialog, while at 3 the
// Support code replaces ProxyUnreachable and an ordinary message appears in place of the dialog.
// The WAN cross is the same in all three.
TEST_F(StatusCheck, FromTheThirdFailedCheckTheUserIsSentToSupportAlsoForTheProxy) {
    UseProxy(QStringLiteral("203.0.113.1:3999"));
    SendAndCheck();
    ExpectProxyDialog(QStringLiteral("203.0.113.1:3999"));
    Click(windows_.ProxySettingDlg->OKBBtn);
    ExpectProxyDialog(QStringLiteral("203.0.113.1:3999"));
    EXPECT_EQ(Session().NetworkStatusRetryCount, 2);

    Click(windows_.ProxySettingDlg->OKBBtn);
    ExpectFailedCheck(ErrorId::Support, "ERRNSSUPPORT", &TMainForm::NetworkStatusWANErrIB);
    EXPECT_EQ(Session().NetworkStatusRetryCount, 3);

    // Its OK only closes the message: the cross stays and Next stays disabled.
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_TRUE(NoMessageShown());
    EXPECT_FALSE(windows_.ProxySettingDlg->isVisible());
    ExpectCross(&TMainForm::NetworkStatusWANErrIB);
    EXPECT_FALSE(Form().NetworkStatusNextBtnIB->isEnabled());
}

} // namespace
