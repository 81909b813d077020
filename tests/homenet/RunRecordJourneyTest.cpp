// The record of a run through the real window in the simulated home network, with the options given
// as on the program's command line: --report writes a report at each failure that opens a dialog
// (a refused password, the router's WAN link down at the status check, the proxy that cannot be
// reached), --verbose logs every stage; neither shows any of the secrets typed into every password,
// key and account box, the router's password or the proxy's credentials. Without the options nothing
// is written and nothing is logged; a report folder that cannot be written does not stop the wizard.
#include "WizardJourney.h"
#include "app/MessageCapture.h"
#include "app/ProgramSettings.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "router/TextHelpers.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::TypeInto;

using Box = QLineEdit* TMainForm::*;

const QString RouterPassword = QStringLiteral("Adm1n-Pw-7Q");
const QString WrongPassword = QStringLiteral("Wr0ng-Pw-4K");
const QString ProxyUser = QStringLiteral("proxy-user-3D");
const QString ProxyPassword = QStringLiteral("proxy-pw-2V");
// Nobody listens there: the status check's proxy test fails.
const QString ProxyHostAndPort = QStringLiteral("203.0.113.1:3999");
const QString PppoeUser = QStringLiteral("pppoe user&7N");
const QString PppoePassword = QStringLiteral("pppoe pw=5H%");
const QString WepKey = QStringLiteral("K#7q@");

// The forms of the other connection types, each with a secret in its account and password boxes.
struct OtherForm {
    TClickLabel* TMainForm::*Choice;
    std::vector<std::pair<Box, QString>> Secrets;
};

const std::vector<OtherForm>& OtherForms() {
    static const std::vector<OtherForm> Forms = {
        {&TMainForm::ISSelectPPTPLbl,
         {{&TMainForm::ISWANPPTPAccountEB, QStringLiteral("pptp-acct-5R")},
          {&TMainForm::ISWANPPTPPasswordEB, QStringLiteral("pptp-pw-9X")}}},
        {&TMainForm::ISSelectL2TPLbl,
         {{&TMainForm::ISWANL2TPAccountEB, QStringLiteral("l2tp-acct-3M")},
          {&TMainForm::ISWANL2TPPasswordEB, QStringLiteral("l2tp-pw-8B")}}},
        {&TMainForm::ISSelectBigPondLbl,
         {{&TMainForm::ISWANBigPondAccountEB, QStringLiteral("bigpond-acct-2T")},
          {&TMainForm::ISWANBigPondPasswordEB, QStringLiteral("bigpond-pw-6W")}}},
        {&TMainForm::ISSelectTeliaLbl,
         {{&TMainForm::ISWANTeliaUsernameEB, QStringLiteral("telia-user-4J")},
          {&TMainForm::ISWANTeliaPasswordEB, QStringLiteral("telia-pw-1Z")}}},
    };
    return Forms;
}

// Every secret of the journey in every form it travels in: as typed, escaped in a router command,
// percent-encoded in a URL, and the Basic credentials of the router's login and of the proxy.
std::vector<std::string> SecretForms() {
    QStringList secrets = {RouterPassword, WrongPassword, ProxyUser, ProxyPassword,
                           PppoeUser,      PppoePassword, WepKey};
    for (const OtherForm& form : OtherForms()) {
        for (const auto& [box, secret] : form.Secrets) {
            secrets.append(secret);
        }
    }
    std::vector<std::string> forms;
    for (const QString& secret : secrets) {
        std::string escaped = secret.toStdString();
        EXPECT_TRUE(UrlEncodeInPlace(escaped).has_value());
        forms.push_back(secret.toStdString());
        forms.push_back(escaped);
        forms.push_back(QUrl::toPercentEncoding(secret).toStdString());
    }
    for (const QString& credentials :
         {QStringLiteral("admin:") + RouterPassword, QStringLiteral("admin:") + WrongPassword,
          ProxyUser + QLatin1Char(':') + ProxyPassword}) {
        forms.push_back(EncodeBase64(credentials.toStdString()).value());
    }
    return forms;
}

constexpr const char* ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                          "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
// Where a program would put a file of its own when no folder is given.
constexpr const char* HomeVariables[] = {"HOME",          "TMPDIR",         "XDG_CONFIG_HOME",
                                         "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};

class RunRecordJourney : public homenet::WizardJourney {
protected:
    void SetUp() override {
        ASSERT_TRUE(base_.isValid());
        // The desktop's proxy, with credentials in its URL.
        for (const char* name : ProxyVariables) {
            SaveVariable(name);
            qunsetenv(name);
        }
        qputenv("http_proxy",
                QStringLiteral("http://%1:%2@%3").arg(ProxyUser, ProxyPassword, ProxyHostAndPort).toUtf8());
        capture_.emplace();
        homenet::WizardJourney::SetUp();
    }

    void TearDown() override {
        homenet::WizardJourney::TearDown();
        UseProgramSettings(ProgramSettings{});
        capture_.reset();
        if (!previousFolder_.isEmpty()) {
            QDir::setCurrent(previousFolder_);
        }
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

    void SaveVariable(const char* name) {
        saved_.emplace_back(name,
                            qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }

    // The settings of a command line with `options`, taken as the program takes its own; the probe
    // address is this network's probe host.
    void StartWith(const QStringList& options) {
        QStringList arguments = {QStringLiteral("orvane-wizard"), QStringLiteral("--internet-probe-address"),
                                 net_.ProbeAddress()};
        arguments.append(options);
        std::vector<std::string> texts;
        for (const QString& argument : arguments) {
            texts.push_back(argument.toStdString());
        }
        std::vector<const char*> argv;
        for (const std::string& text : texts) {
            argv.push_back(text.c_str());
        }
        const SettingsOutcome outcome = ResolveProgramSettings(
            ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data()), SettingsFileValue{});
        ASSERT_FALSE(outcome.Error) << *outcome.Error;
        UseProgramSettings(outcome.Settings);
    }

    void AnswerPasswordMessage(const QString& password) {
        QLineEdit* box = windows_.ErrMsgForm->InputEB;
        ASSERT_TRUE(box->isVisible());
        TypeInto(box, password);
        Click(windows_.ErrMsgForm->OKBBtn);
    }

    // The detection while the wizard does not know the router's password: the password message, a
    // wrong password typed there and the message again, then the right one, which leads on to
    // Internet Setting step 1.
    void DetectWithPasswordMessages() {
        ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("password ") + RouterPassword}));
        RunDetection();
        ASSERT_TRUE(MessageShown("ERRIDPWD"));
        ASSERT_EQ(Session().ErrorCode, ErrorId::WrongPassword);
        ASSERT_NO_FATAL_FAILURE(AnswerPasswordMessage(WrongPassword));
        ASSERT_TRUE(MessageShown("ERRIDPWD"));
        ASSERT_NO_FATAL_FAILURE(AnswerPasswordMessage(RouterPassword));
        ASSERT_TRUE(NoMessageShown());
        ASSERT_EQ(FrontPage(Form()), Form().InternetSettingPL);
        ASSERT_EQ(Session().InternetSettingStep, 1);
    }

    // A secret in every account and password box of the other connection types (each form shown and
    // left again by Back), then PPPoE with its own and WEP with its key, to step 5.
    void FillEveryFormAndChoosePppoe() {
        TMainForm& form = Form();
        Click(form.ISSelectOtherLbl);
        Click(form.InternetSettingNextBtnIB);
        for (const OtherForm& other : OtherForms()) {
            ASSERT_EQ(Session().InternetSettingStep, 2);
            Click(form.*other.Choice);
            Click(form.InternetSettingNextBtnIB);
            ASSERT_EQ(Session().InternetSettingStep, 3);
            for (const auto& [box, secret] : other.Secrets) {
                ASSERT_TRUE((form.*box)->isVisible()) << (form.*box)->objectName().toStdString();
                TypeInto(form.*box, secret);
            }
            Click(form.InternetSettingBackBtnIB);
        }
        Click(form.InternetSettingBackBtnIB);
        ASSERT_EQ(Session().InternetSettingStep, 1);

        Click(form.ISSelectPPPoELbl);
        Click(form.InternetSettingNextBtnIB);
        ASSERT_TRUE(form.PPPoEUsernameEB->isVisible());
        TypeInto(form.PPPoEUsernameEB, PppoeUser);
        TypeInto(form.PPPoEPasswordEB, PppoePassword);
        Click(form.InternetSettingNextBtnIB);
        ASSERT_EQ(Session().InternetSettingStep, 4) << "the PPPoE entries were refused";

        TypeInto(form.WLANSSIDEB, WirelessName);
        testsupport::PickEntry(form.WLANSecurityCB, 1);
        TypeInto(form.WLANKeyEB, WepKey);
        Click(form.InternetSettingNextBtnIB);
        ASSERT_EQ(Session().InternetSettingStep, 5) << "the wireless entries were refused";
    }

    // The whole failing journey: two password messages, the settings sent to a router whose WAN link
    // is down (its message), then, with the link up, the proxy that cannot be reached (its dialog).
    void WalkTheFailingJourney() {
        ASSERT_NO_FATAL_FAILURE(DetectWithPasswordMessages());
        ASSERT_NO_FATAL_FAILURE(FillEveryFormAndChoosePppoe());
        ASSERT_TRUE(net_.SetRouterScenario(
            {QStringLiteral("password ") + RouterPassword, QStringLiteral("wan-mode down")}));
        ASSERT_TRUE(ClickSend().has_value()) << "error code " << Session().ErrorCode;
        ASSERT_TRUE(MessageShown("ERRIDWAN"));
        ASSERT_EQ(Session().ErrorCode, ErrorId::StatusWanDown);

        ASSERT_TRUE(net_.SetRouterScenario(
            {QStringLiteral("password ") + RouterPassword, QStringLiteral("wan-mode pppoe")}));
        Click(windows_.ErrMsgForm->OKBBtn);
        ASSERT_TRUE(windows_.ProxySettingDlg->isVisible()) << "error code " << Session().ErrorCode;
        EXPECT_EQ(windows_.ProxySettingDlg->InputEB->text(), ProxyHostAndPort);
        EXPECT_EQ(Session().ErrorCode, ErrorId::ProxyUnreachable);
    }

    // The router received the secrets of the chosen type in its commands.
    void ExpectSecretsSentToTheRouter() {
        std::vector<std::pair<QString, QString>> prim;
        std::vector<std::pair<QString, QString>> wlap;
        for (const QJsonObject& request : RouterRequests()) {
            const QString path = request.value(QStringLiteral("path")).toString();
            if (path == QStringLiteral("/cgi-bin/prim")) {
                prim = Query(request);
            } else if (path == QStringLiteral("/cgi-bin/wlap")) {
                wlap = Query(request);
            }
        }
        EXPECT_NE(std::find(prim.begin(), prim.end(), std::pair(QStringLiteral("IU0"), PppoeUser)),
                  prim.end());
        EXPECT_NE(std::find(prim.begin(), prim.end(), std::pair(QStringLiteral("IW0"), PppoePassword)),
                  prim.end());
        bool keySent = false;
        for (const auto& [name, value] : wlap) {
            keySent = keySent || value == WepKey;
        }
        EXPECT_TRUE(keySent);
    }

    std::vector<MessageCapture::Message> Log() const { return capture_->Messages(); }

    // The program's own messages: without those of the offscreen platform the tests run on, which
    // says what it cannot do for a window ("This plugin does not support raise()"); a desktop's
    // platform does it.
    std::vector<MessageCapture::Message> ProgramLog() const {
        std::vector<MessageCapture::Message> lines = Log();
        std::erase_if(lines, [](const MessageCapture::Message& line) {
            return line.Category == "default" &&
                   line.Text.startsWith(QStringLiteral("This plugin does not support "));
        });
        return lines;
    }

    QTemporaryDir base_;
    std::optional<MessageCapture> capture_;
    QString previousFolder_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

QStringList ReportNames(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

std::string ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

testing::AssertionResult Holds(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no \"" << part << "\" in\n" << text;
}

TEST_F(RunRecordJourney, FailingJourneyIsReportedAndLoggedWithoutASecret) {
    const QString folder = base_.filePath(QStringLiteral("support/reports"));
    ASSERT_NO_FATAL_FAILURE(StartWith({QStringLiteral("--verbose"), QStringLiteral("--report"), folder}));
    ASSERT_NO_FATAL_FAILURE(WalkTheFailingJourney());
    ExpectSecretsSentToTheRouter();

    // One report per failure, named by its time and code, in the order of the failures.
    const QStringList names = ReportNames(folder);
    std::vector<int> codes;
    const QRegularExpression form(QStringLiteral("^orvane-report-\\d{8}-\\d{6}-\\d{3}-(\\d+)\\.txt$"));
    for (const QString& name : names) {
        const QRegularExpressionMatch match = form.match(name);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString();
        codes.push_back(match.captured(1).toInt());
    }
    ASSERT_EQ(codes, (std::vector<int>{10030, 10030, 12020, 12032}));
    std::vector<std::string> reports;
    for (const QString& name : names) {
        reports.push_back(ReadAll(QDir(folder).filePath(name)));
    }

    const std::string pc = net_.PcAddress().toStdString();
    const std::string router = net_.RouterAddress().toStdString();
    for (const std::string& report : reports) {
        EXPECT_TRUE(Holds(report, "\nLanguage: English\n"));
        EXPECT_TRUE(Holds(report, "\nAdapter: " + net_.PcInterface().toStdString() + "\n"));
        EXPECT_TRUE(Holds(report, "\nPC address: " + pc + "\n"));
        EXPECT_TRUE(Holds(report, "\nPC gateway: " + router + "\n"));
        EXPECT_TRUE(Holds(report, "\nRouter address: " + router + "\n"));
        // The tests' system bus does not exist.
        EXPECT_TRUE(Holds(report, "\nNetworkManager: not reachable on the system bus"));
        EXPECT_TRUE(Holds(report, "  orvane.probes  the discovery: \"QD\" broadcast to UDP port 9 on " +
                                      net_.PcInterface().toStdString() + ", waiting 1000 ms: answer from " +
                                      router));
    }
    EXPECT_TRUE(Holds(reports[0], "\nError code: 10030 (the router refused the administrator password)\n"));
    EXPECT_TRUE(Holds(reports[0], "  orvane.router  GET / on " + router +
                                      " as admin, waiting 1000 ms: no 200 answer in time"));
    EXPECT_TRUE(Holds(reports[0], "\nProxy: not asked in this run\n"));
    EXPECT_TRUE(Holds(reports[1], "orvane.detection  the detection: failed with error code 10030\n"));

    EXPECT_TRUE(
        Holds(reports[2], "\nError code: 12020 (the router says that its internet (WAN) link is down)\n"));
    EXPECT_TRUE(Holds(reports[2], "\nConnection type: PPPoE\n"));
    EXPECT_TRUE(Holds(reports[2], "\n  state page /brevant.htm?rc=&rf=0004: ,0000 (WAN link down)\n"));
    EXPECT_TRUE(Holds(reports[2], "  orvane.detection  the detection: passed: on to Internet Setting\n"));
    // The connection type step's read of the state page, then the status check's.
    EXPECT_TRUE(Holds(reports[2], "  orvane.router  the markers on the state page: 1,000 (dynamic IP)\n"));
    EXPECT_TRUE(Holds(reports[2], "  orvane.router  the markers on the state page: ,0000 (WAN link down)\n"));
    EXPECT_TRUE(Holds(reports[2], "  orvane.router  GET /cgi-bin/prim?(query not shown) on " + router));
    EXPECT_TRUE(Holds(reports[2], "  orvane.apply  the internet settings for PPPoE: taken\n"));
    EXPECT_TRUE(Holds(reports[2], "  orvane.router  GET /cgi-bin/wlap?(query not shown) on " + router));
    EXPECT_TRUE(Holds(reports[2], "  orvane.apply  the wireless settings with WEP 64-bit: taken\n"));
    EXPECT_TRUE(Holds(reports[2], "  orvane.apply  the restart: taken"));
    EXPECT_TRUE(Holds(reports[2], "  orvane.probes  ping of the restarted router " + router));
    EXPECT_TRUE(
        Holds(reports[2], "  orvane.status  the router's WAN state: the link is down, error code 12020\n"));

    EXPECT_TRUE(Holds(reports[3], "\nError code: 12032 (the browser's proxy cannot be reached)\n"));
    EXPECT_TRUE(Holds(reports[3], "\nProxy: " + ProxyHostAndPort.toStdString() + "\n"));
    EXPECT_TRUE(Holds(reports[3], "\n  state page /brevant.htm?rc=&rf=0004: 2,000 (PPPoE)\n"));
    EXPECT_TRUE(Holds(reports[3],
                      "\n  network page /brevant.htm?rc=&rf=0020: Gateway=203.0.113.1, Domain Name "
                      "Server=203.0.113.53\n"));
    EXPECT_TRUE(Holds(reports[3], "\nRouter's WAN gateway: 203.0.113.1\n"));
    EXPECT_TRUE(Holds(reports[3], "  orvane.proxy  the browser's proxy for a web page on " +
                                      net_.ProbeAddress().toStdString() + ": " +
                                      ProxyHostAndPort.toStdString()));
    EXPECT_TRUE(
        Holds(reports[3], "  orvane.proxy  connection to the proxy " + ProxyHostAndPort.toStdString()));

    // The log: every category, the stages' conclusions in the order of the journey.
    const std::vector<MessageCapture::Message> log = Log();
    for (const char* category : {"orvane.detection", "orvane.router", "orvane.probes", "orvane.apply",
                                 "orvane.status", "orvane.proxy"}) {
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [category](const auto& line) {
            return line.Category == category;
        })) << category;
    }
    const char* const conclusions[] = {"the detection: failed with error code 10030",
                                       "the detection: failed with error code 10030",
                                       "the detection: passed: on to Internet Setting",
                                       "sending the settings: done: on to Network Status",
                                       "the network status check: failed with error code 12020",
                                       "the network status check: failed with error code 12032"};
    auto from = log.begin();
    for (const char* conclusion : conclusions) {
        from = std::find_if(from, log.end(), [conclusion](const auto& line) {
            return line.Text.startsWith(QLatin1StringView(conclusion));
        });
        ASSERT_NE(from, log.end()) << "\"" << conclusion << "\" missing or out of order";
        ++from;
    }

    // No secret in any form, in any report or log line.
    for (const std::string& secret : SecretForms()) {
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].find(secret), std::string::npos) << "\"" << secret << "\" in report " << i;
        }
        for (const auto& line : log) {
            EXPECT_FALSE(line.Text.toStdString().find(secret) != std::string::npos)
                << "\"" << secret << "\" in the log line " << line.Text.toStdString();
        }
    }
}

TEST_F(RunRecordJourney, WithoutTheOptionsNothingIsWrittenAndNothingIsLogged) {
    // Where a file would go without a folder given: the working folder, home, the temporary and the
    // desktop's folders, all one empty folder of the test's own.
    const QString empty = base_.path();
    previousFolder_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty));
    for (const char* name : HomeVariables) {
        SaveVariable(name);
        qputenv(name, empty.toUtf8());
    }
    ASSERT_NO_FATAL_FAILURE(StartWith({}));
    ASSERT_NO_FATAL_FAILURE(WalkTheFailingJourney());

    QStringList written;
    for (QDirIterator entry(empty, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
         entry.hasNext();) {
        written.append(entry.next());
    }
    EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char('\n')).toStdString();
    for (const auto& line : ProgramLog()) {
        ADD_FAILURE() << "logged: " << line.Category.toStdString() << ": " << line.Text.toStdString();
    }
}

TEST_F(RunRecordJourney, AReportFolderThatCannotBeWrittenIsToldOnceAndTheWizardGoesOn) {
    // A file stands where the folder should be.
    const QString inTheWay = base_.filePath(QStringLiteral("reports"));
    QFile file(inTheWay);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own\n");
    file.close();
    ASSERT_NO_FATAL_FAILURE(StartWith({QStringLiteral("--report"), inTheWay}));

    // Two password messages, then on to Internet Setting as without the option.
    ASSERT_NO_FATAL_FAILURE(DetectWithPasswordMessages());

    EXPECT_EQ(ReadAll(inTheWay), "the user's own\n");
    EXPECT_EQ(ReportNames(base_.path()), QStringList{QStringLiteral("reports")});
    const std::vector<MessageCapture::Message> log = ProgramLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.front().Type, QtWarningMsg);
    EXPECT_EQ(log.front().Text,
              QStringLiteral("orvane-wizard: no run report written into %1: a file stands where the folder "
                             "should be")
                  .arg(inTheWay));
}

// Where the PC's fixed settings do not reach the router, the DHCP probe runs: found nothing because
// nobody answered, or because its helper could not listen on port 68 (here another program holds the
// port alone)? The report and the log say which.
TEST_F(RunRecordJourney, TheDhcpProbeTellsAHelperThatCouldNotListenFromASilentNetwork) {
    const QString folder = base_.filePath(QStringLiteral("reports"));
    ASSERT_NO_FATAL_FAILURE(StartWith({QStringLiteral("--verbose"), QStringLiteral("--report"), folder}));
    ASSERT_TRUE(net_.StopDhcpServer());
    ASSERT_TRUE(
        net_.SetDefaultRoute(homenet::Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.254")));

    RunDetection();
    ASSERT_TRUE(MessageShown("ERRIDLOGIN"));
    Click(windows_.ErrMsgForm->OKBBtn);
    {
        QUdpSocket holder;
        ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 68, QAbstractSocket::DontShareAddress));
        Click(Form().InstallDeviceBackBtnIB);
        ASSERT_EQ(Session().InstallDeviceStep, 3);
        Click(Form().InstallDeviceNextBtnIB);
        ASSERT_TRUE(MessageShown("ERRIDLOGIN"));
    }

    const QStringList names = ReportNames(folder);
    ASSERT_EQ(names.size(), 2);
    const std::string silent = ReadAll(QDir(folder).filePath(names[0]));
    const std::string held = ReadAll(QDir(folder).filePath(names[1]));
    const std::string probe = "  orvane.probes  the DHCP probe: discover broadcast to UDP port 67 on " +
                              net_.PcInterface().toStdString() +
                              ", listening on port 68 for 2000 ms, through orvane-netprobe: ";
    EXPECT_TRUE(Holds(silent, probe + "no answer\n"));
    EXPECT_TRUE(
        Holds(held, probe + "no answer: the helper orvane-netprobe could not open or bind its socket"));
    EXPECT_TRUE(Holds(held, "(unavailable bind EADDRINUSE)\n"));
    int loggedUnavailable = 0;
    for (const auto& line : ProgramLog()) {
        loggedUnavailable += line.Category == "orvane.probes" &&
                             line.Text.contains(QStringLiteral("could not open or bind its socket"));
    }
    EXPECT_EQ(loggedUnavailable, 1);
}

} // namespace
