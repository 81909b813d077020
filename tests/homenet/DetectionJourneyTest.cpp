// Install Device step 4 through the real window in the simulated home network: every outcome of the
// detection that the PC can meet, as the user sees it and as the router received it.
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "support/LanguageCases.h"
#include "support/LanguageFiles.h"
#include "support/NetworkManagerMock.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"
#include "wizard/MainForm.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string_view>

namespace {

using homenet::Namespace;
using testsupport::Click;
using testsupport::FrontPage;
using testsupport::NetworkManagerMock;
using testsupport::Shows;

// The bar's widths after each stage for the bar of 330 pixels.
constexpr int AfterAddress = 47;
// Half of the 330 pixels: an address was found, but the discovery brought no router.
constexpr int AfterDiscovery = 165;
// Three quarters of 330 is 247.5, and the fraction is dropped. The bar rests here both when the
// login is refused and when a fixed address has another gateway than the router.
constexpr int AfterReachability = 247;
// A full bar does not mean success: the last two failure rows end here, because the login went
// through and the state page was asked for.
constexpr int Full = 330;

// Tests that do not call ManagePcWithFixedProfile run without a NetworkManager mock.
// DetectionWithoutSwitch depends on that: with no service to switch the adapter, a DHCP server
// that is found leads to another message.
class Detection : public homenet::WizardJourney {
protected:
    // The page after a failed detection: still step 4 with its pictures, the bar where it stopped,
    // Next disabled while Exit and Back are usable once the message is closed.
    void ExpectFailedOnStepFour(int barWidth) {
        TMainForm& form = Form();
        EXPECT_EQ(FrontPage(form), form.InstallDevicePL);
        EXPECT_EQ(Session().InstallDeviceStep, 4);
        EXPECT_TRUE(Shows(form.InstallDeviceP4MsgIB, QStringLiteral("IDP4MSG")));
        EXPECT_TRUE(Shows(form.InstallDeviceStepMsgIB, QStringLiteral("IDSTEP4MSG")));
        EXPECT_EQ(BarWidth(form.InstallDevicePercentSB), barWidth);
        EXPECT_TRUE(form.InstallDevice100SB->isVisible());
        // While the message is open the form itself may be disabled, which makes isEnabled false
        // for its children. isEnabledTo(&form) leaves the form's own state out, so the same check
        // holds before and after the message is closed.
        EXPECT_FALSE(form.InstallDeviceNextBtnIB->isEnabledTo(&form));
        EXPECT_TRUE(form.InstallDeviceBackBtnIB->isEnabledTo(&form));
        EXPECT_TRUE(form.InstallDeviceExitBtnIB->isEnabledTo(&form));
    }

    // How many DHCP discovers dnsmasq in rtr has seen.
    int DhcpDiscovers() const {
        // The count covers the whole log so far, so a test in which pc took a lease has to save
        // the count first and compare against it. A log that cannot be opened counts as zero.
        QFile log(net_.DhcpLog());
        return log.open(QIODevice::ReadOnly) ? static_cast<int>(log.readAll().count("DHCPDISCOVER")) : 0;
    }

    // A NetworkManager stand-in that manages pc's interface with a fixed-address profile, as a PC set
    // up by hand; the wizard is started again so that it finds the service.
    void ManagePcWithFixedProfile() {
        // A failed ASSERT here leaves this function only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        networkManager_ = std::make_unique<NetworkManagerMock>();
        ASSERT_TRUE(networkManager_->Started()) << networkManager_->Errors().toStdString();
        device_ = networkManager_->AddEthernetDevice(net_.PcInterface());
        profile_ = networkManager_->AddConnection(
            NetworkManagerMock::StaticEthernetProfile(QStringLiteral("Wired"), net_.PcAddress(), 24,
                                                      QStringLiteral("192.168.0.254"), {net_.DnsAddress()}));
        ASSERT_FALSE(device_.isEmpty() || profile_.isEmpty()) << networkManager_->Errors().toStdString();
        ASSERT_TRUE(networkManager_->SetAvailableConnections(device_, {profile_}));
        ASSERT_TRUE(networkManager_->ActivateOnDevice(profile_, device_));
        StartWizard(testsupport::BinFolder());
    }

    void TearDown() override {
        // The base goes first, so the mock outlives whatever the base shuts down. In tests without
        // the mock the reset does nothing.
        homenet::WizardJourney::TearDown();
        networkManager_.reset();
    }

    std::unique_ptr<NetworkManagerMock> networkManager_;
    QString device_;
    QString profile_;
};

TEST_F(Detection, FixedAddressMatchingTheRouterLogsInAndHandsOverToInternetSetting) {
    EnterInternetSetting();
    EXPECT_EQ(Session().RouterUrl, "http://192.168.0.1");
    EXPECT_EQ(DottedQuadText(Session().PcAddress), "192.168.0.100");
    EXPECT_TRUE(NoMessageShown());
    EXPECT_EQ(Session().InstallDeviceStep, 5);
    EXPECT_TRUE(Shows(Form().InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));

    // The router was found by its answer to "QD", then logged in to and asked for its state; the
    // connection type step asked for the state again. No DHCP probe ran.
    const std::vector<QJsonObject> datagrams = RouterDatagrams();
    // An ASSERT, since the next lines index the first datagram. One datagram also shows that the
    // query was not repeated.
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(datagrams[0].value(QStringLiteral("payload")).toString(), QStringLiteral("QD"));
    EXPECT_TRUE(datagrams[0].value(QStringLiteral("answered")).toBool());
    EXPECT_EQ(RequestedPaths(), (QStringList{QStringLiteral("/"), QStringLiteral("/brevant.htm"),
                                             QStringLiteral("/brevant.htm")}));
    const std::vector<QJsonObject> requests = RouterRequests();
    EXPECT_EQ(Query(requests[1]),
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("rc"), {}},
                                                        {QStringLiteral("rf"), QStringLiteral("0004")}}));
    for (const QJsonObject& request : requests) {
        EXPECT_EQ(request.value(QStringLiteral("auth")).toString(), QStringLiteral("accepted"));
    }
    EXPECT_EQ(DhcpDiscovers(), 0);
}

TEST_F(Detection, AdapterOnDhcpLogsInWithoutComparingOrProbing) {
    // An address from dnsmasq, and a gateway that does not match the router: on DHCP the settings
    // are not compared, so the login follows at once.
    ASSERT_TRUE(LeaseAddressFromDhcp());
    // Set after the lease, because the lease brings a gateway of its own that would replace this
    // one.
    ASSERT_TRUE(net_.SetDefaultRoute(Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.254")));
    // Taking the lease has itself put discovers in the log, so the test asks for no growth from
    // here rather than for zero.
    const int discoversOfTheLease = DhcpDiscovers();

    EnterInternetSetting();
    EXPECT_EQ(Session().RouterUrl, "http://192.168.0.1");
    // Leases are expected to end in 150 to 199. The fixed address ends in 100, so this also shows
    // that the wizard read the leased one.
    EXPECT_EQ(Session().PcAddress[3] >= 150 && Session().PcAddress[3] <= 199, true)
        << DottedQuadText(Session().PcAddress);
    EXPECT_EQ(RequestedPaths().mid(0, 2), (QStringList{QStringLiteral("/"), QStringLiteral("/brevant.htm")}));
    EXPECT_EQ(DhcpDiscovers(), discoversOfTheLease);
}

struct FailureCase {
    // Becomes the last part of the test's name, where GoogleTest takes letters, digits and
    // underscores only, and no name twice.
    const char* Name;
    // The router's scenario lines, or an empty list.
    QStringList Scenario;
    bool RemovePcAddress;
    // NoAddress stands for two outcomes, no address on the PC and no answer from the router;
    // BarWidth tells them apart, 47 against 165.
    ErrorId ErrorCode;
    const char* Picture;
    int BarWidth;
    // The paths the router was asked for.
    QStringList Paths;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.Name;
}

// Detection already has testing::Test as a base, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DetectionFailure : public Detection, public testing::WithParamInterface<FailureCase> {};

TEST_P(DetectionFailure, ShowsItsMessageWithTheBarWhereTheDetectionStopped) {
    const FailureCase& c = GetParam();
    if (c.RemovePcAddress) {
        ASSERT_TRUE(net_.FlushAddresses(Namespace::Pc, net_.PcInterface()));
    }
    if (!c.Scenario.isEmpty()) {
        ASSERT_TRUE(net_.SetRouterScenario(c.Scenario));
    }
    RunDetection();
    EXPECT_EQ(Session().ErrorCode, c.ErrorCode);
    EXPECT_TRUE(MessageShown(c.Picture));
    ExpectFailedOnStepFour(c.BarWidth);
    // Shows how far the wizard went: no path when it stopped before the login, "/" alone when the
    // login was refused, and the state page as well when it got in.
    EXPECT_EQ(RequestedPaths(), c.Paths);
    // None of these failures comes from a gateway mismatch, so none may start the DHCP probe.
    EXPECT_EQ(DhcpDiscovers(), 0);
}

// The rows follow the detection from its first stage to its last. With "password secret", for
// example, the discovery succeeds, the request for "/" is refused, the bar stays at 247 and the
// state page is not asked for.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, DetectionFailure,
    testing::Values(FailureCase{"NoAddress", {}, true, ErrorId::NoAddress, "ERRIDLAN", AfterAddress, {}},
                    FailureCase{"NoAnswerToTheQuery",
                                {QStringLiteral("fault udp-silent")},
                                false,
                                ErrorId::NoAddress,
                                "ERRIDLAN",
                                AfterDiscovery,
                                {}},
                    FailureCase{"WrongPassword",
                                {QStringLiteral("password secret")},
                                false,
                                ErrorId::WrongPassword,
                                "ERRIDPWD",
                                AfterReachability,
                                {QStringLiteral("/")}},
                    // Its refusal holds " 200" in its date and its body: still a refusal.
                    FailureCase{"WrongPasswordOnARouterWithoutAClock",
                                {QStringLiteral("password secret"), QStringLiteral("unset-clock")},
                                false,
                                ErrorId::WrongPassword,
                                "ERRIDPWD",
                                AfterReachability,
                                {QStringLiteral("/")}},
                    FailureCase{"InternetSideDown",
                                {QStringLiteral("wan-mode down")},
                                false,
                                ErrorId::DetectionWanDown,
                                "ERRIDWAN",
                                Full,
                                {QStringLiteral("/"), QStringLiteral("/brevant.htm")}},
                    FailureCase{"StatePageNeverAnswers",
                                {QStringLiteral("fault hang@/brevant.htm")},
                                false,
                                ErrorId::DetectionRouterSilent,
                                "ERRIDLAN",
                                Full,
                                {QStringLiteral("/"), QStringLiteral("/brevant.htm")}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Detection, WithoutAnAddressTheRouterIsNotAskedAndOkRetriesOnceTheAddressIsBack) {
    ASSERT_TRUE(net_.FlushAddresses(Namespace::Pc, net_.PcInterface()));
    RunDetection();
    ASSERT_TRUE(MessageShown("ERRIDLAN"));
    EXPECT_TRUE(RouterDatagrams().empty());

    ASSERT_TRUE(net_.Restore());
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL);
    EXPECT_TRUE(NoMessageShown());
}

TEST_F(Detection, WrongPasswordTypedAgainInTheMessageLogsIn) {
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("password secret")}));
    RunDetection();
    ASSERT_TRUE(MessageShown("ERRIDPWD"));
    QLineEdit* box = windows_.ErrMsgForm->InputEB;
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().isEmpty());

    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("secret"));
    Click(windows_.ErrMsgForm->OKBBtn);

    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_TRUE(NoMessageShown());
    const std::vector<QJsonObject> requests = RouterRequests();
    // At least two, not exactly: after the accepted login come the requests for the state.
    ASSERT_GE(requests.size(), 2u);
    // The refused and the accepted login ask for the same path, so the auth entry is what tells
    // them apart.
    EXPECT_EQ(requests[0].value(QStringLiteral("auth")).toString(), QStringLiteral("rejected"));
    EXPECT_EQ(requests[1].value(QStringLiteral("path")).toString(), QStringLiteral("/"));
    EXPECT_EQ(requests[1].value(QStringLiteral("auth")).toString(), QStringLiteral("accepted"));
}

TEST_F(Detection, FixedAddressBehindAnotherGatewayWithADhcpServerOffersTheSwitch) {
    ASSERT_NO_FATAL_FAILURE(ManagePcWithFixedProfile());
    ASSERT_TRUE(net_.SetDefaultRoute(Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.254")));
    RunDetection();
    EXPECT_EQ(Session().ErrorCode, ErrorId::DhcpServerFound);
    EXPECT_TRUE(MessageShown("ERRIDDHCP"));
    ExpectFailedOnStepFour(AfterReachability);
    EXPECT_EQ(Session().AdapterName, net_.PcInterface().toStdString());
    EXPECT_TRUE(RequestedPaths().isEmpty()) << "the wizard tried to log in";
    EXPECT_GE(DhcpDiscovers(), 1);
    EXPECT_TRUE(MessageBox::TakeRecorded().empty());
}

TEST_F(Detection, OkOnTheDhcpMessageSwitchesTheAdapterAndTheDetectionThenSucceeds) {
    ASSERT_NO_FATAL_FAILURE(ManagePcWithFixedProfile());
    ASSERT_TRUE(net_.SetDefaultRoute(Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.254")));
    // When the connection is activated again, the fixed address goes and a DHCP client asks dnsmasq.
    ASSERT_TRUE(net_.KeepAddressesAndRoutes(Namespace::Pc));
    ASSERT_TRUE(networkManager_->RunOnActivation(
        {QStringLiteral("sh"), ActivationScript(), net_.PcInterface(), DhcpEventScript()}))
        << networkManager_->Errors().toStdString();
    RunDetection();
    ASSERT_TRUE(MessageShown("ERRIDDHCP"));

    // One click does both: it switches the adapter and runs the detection again, so the next check
    // already finds the Internet Setting page.
    Click(windows_.ErrMsgForm->OKBBtn);

    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL) << "error code " << Session().ErrorCode;
    EXPECT_TRUE(NoMessageShown());
    const QList<QStringList> activations = networkManager_->Activations();
    // The activation that ManagePcWithFixedProfile made is not in this list, so the single entry
    // came from the OK button.
    ASSERT_EQ(activations.size(), 1);
    EXPECT_EQ(activations[0].value(0), profile_);
    EXPECT_EQ(activations[0].value(1), device_);
    // The stored profile has to change to automatic, or the next activation would bring the fixed
    // address back.
    const auto settings = networkManager_->Settings(profile_);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(SettingText(*settings, QStringLiteral("ipv4"), QStringLiteral("method")),
              QStringLiteral("auto"));

    const QStringList addresses = PcAddresses();
    // Exactly one address: a fixed one still there beside the lease would make two and fail here.
    ASSERT_EQ(addresses.size(), 1) << addresses.join(u' ').toStdString();
    EXPECT_FALSE(addresses.contains(net_.PcAddress() + QStringLiteral("/24")));
    const int last = addresses[0].section(u'/', 0, 0).section(u'.', 3, 3).toInt();
    EXPECT_TRUE(addresses[0].startsWith(QStringLiteral("192.168.0.")) && last >= 150 && last <= 199)
        << addresses[0].toStdString();
    EXPECT_EQ(DottedQuadText(Session().PcAddress), addresses[0].section(u'/', 0, 0).toStdString());
}

// Without NetworkManager the wizard cannot switch the adapter: its message, in the wizard's language,
// asks the user to, and its OK only closes it.
class DetectionWithoutSwitch : public Detection, public testing::WithParamInterface<LanguageRow> {};

LanguageRow RowNamed(std::string_view name) {
    for (const LanguageRow& row : LanguageRows) {
        if (row.Name == name) {
            return row;
        }
    }
    ADD_FAILURE() << "no language " << name;
    return LanguageRows[0];
}

TEST_P(DetectionWithoutSwitch, TheMessageAsksTheUserToSwitchTheAdapterAndOkOnlyCloses) {
    // The order counts: the windows made by the setup go first, then the session is reset, then
    // the language is set, and the new windows are created with it already in place.
    windows_ = WizardWindows();
    Session() = SessionState();
    Session().LanguageId = GetParam().LanguageId;
    windows_ = CreateWizardWindows({testsupport::BinFolder()});
    ASSERT_TRUE(windows_.MainForm->ShowWizard());
    ASSERT_TRUE(net_.SetDefaultRoute(Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.254")));
    RunDetection();
    EXPECT_EQ(Session().ErrorCode, ErrorId::DhcpServerFound);
    EXPECT_TRUE(MessageShown("ERRIDDHCPMANUAL"));
    EXPECT_TRUE(MessageBox::TakeRecorded().empty()) << "a system message box came";
    ExpectFailedOnStepFour(AfterReachability);
    EXPECT_TRUE(RequestedPaths().isEmpty());

    // Taken before the click, so that any further discovery after OK would show as a larger
    // number.
    const std::size_t datagrams = RouterDatagrams().size();
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_TRUE(NoMessageShown());
    EXPECT_TRUE(Form().isEnabled());
    EXPECT_EQ(Session().ErrorCode, ErrorId::DhcpServerFound);
    ExpectFailedOnStepFour(AfterReachability);
    EXPECT_EQ(RouterDatagrams().size(), datagrams) << "OK ran the detection again";
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGreek, DetectionWithoutSwitch,
                         testing::Values(RowNamed("English"), RowNamed("Greek")),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Detection, FixedAddressBehindAnotherGatewayWithoutADhcpServerCannotReachTheRouter) {
    // With the server gone the probe gets no offer, which makes the difference between
    // NoDhcpServer here and DhcpServerFound with the same route.
    ASSERT_TRUE(net_.StopDhcpServer());
    ASSERT_TRUE(net_.SetDefaultRoute(Namespace::Pc, net_.PcInterface(), QStringLiteral("192.168.0.254")));
    RunDetection();
    EXPECT_EQ(Session().ErrorCode, ErrorId::NoDhcpServer);
    EXPECT_TRUE(MessageShown("ERRIDLOGIN"));
    ExpectFailedOnStepFour(AfterReachability);
    EXPECT_TRUE(RequestedPaths().isEmpty());

    // Its OK only closes the message.
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_TRUE(NoMessageShown());
    EXPECT_TRUE(Form().isEnabled());
    EXPECT_FALSE(Form().InstallDeviceNextBtnIB->isEnabled());
}

TEST_F(Detection, OkOnTheWanDownMessageRunsTheDetectionAgain) {
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-mode down")}));
    RunDetection();
    ASSERT_TRUE(MessageShown("ERRIDWAN"));
    ASSERT_TRUE(net_.SetRouterScenario({}));
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL);
    // One query per run: two show that OK starts again from the discovery, not from the state page
    // alone.
    EXPECT_EQ(RouterDatagrams().size(), 2u);
}

} // namespace
