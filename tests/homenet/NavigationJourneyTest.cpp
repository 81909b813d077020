// Navigation through the real window in the simulated home network, wherever it passes the detection
// of Install Device step 4, the sending of Internet Setting step 6 or the status check of Network
// Status step 1: the hand-over to Internet Setting, the steps of each connection type forward and
// back, the ways back to the detection and from Network Status, and Exit on every page.
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "ui/PictureControl.h"
#include "ui/ScreenCursor.h"
#include "wizard/MainForm.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::MoveMouse;
using testsupport::Shows;

class Navigation : public homenet::WizardJourney {
protected:
    // The reads of the router's state page ("/brevant.htm?rc=&rf=0004"): the detection's, the
    // connection type's and the status check's.
    int StateReads() const {
        int reads = 0;
        for (const QJsonObject& request : RouterRequests()) {
            const std::vector<std::pair<QString, QString>> query = Query(request);
            if (request.value(QStringLiteral("path")).toString() == QStringLiteral("/brevant.htm") &&
                query.size() == 2 && query[1].second == QStringLiteral("0004")) {
                ++reads;
            }
        }
        return reads;
    }
};

TEST_F(Navigation, StepFourLeavesTheCablingPicturesAndTheDetectionHandsOverToInternetSetting) {
    TMainForm& form = Form();
    for (int i = 0; i < 2; ++i) {
        Click(form.InstallDeviceNextBtnIB);
    }
    ASSERT_EQ(Session().InstallDeviceStep, 3);

    // What the window shows once step 4 has begun, while the detection runs.
    struct {
        bool Seen = false;
        bool CablingShown = true;
        QWidget* Front = nullptr;
    } onStepFour;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&form, &onStepFour] {
        if (!onStepFour.Seen && Session().InstallDeviceStep == 4) {
            onStepFour.Seen = true;
            onStepFour.CablingShown =
                form.InstallDeviceStep3IB->isVisible() || form.InstallDeviceP3DescIB->isVisible();
            onStepFour.Front = FrontPage(form);
        }
    });
    watch.start();

    // The hand-over restores the normal face of the Next button that was used.
    MoveMouse(form.InstallDeviceNextBtnIB);
    ASSERT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXTOVER")));
    Click(form.InstallDeviceNextBtnIB);
    watch.stop();

    ASSERT_TRUE(onStepFour.Seen);
    EXPECT_FALSE(onStepFour.CablingShown);
    EXPECT_EQ(onStepFour.Front, form.InstallDevicePL);
    EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
    EXPECT_EQ(Session().InstallDeviceStep, 5);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXT")));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
    EXPECT_TRUE(form.InternetSettingBackBtnIB->isEnabled());
    EXPECT_TRUE(form.InternetSettingNextBtnIB->isEnabled());
    EXPECT_FALSE(ScreenCursorBusy());
}

struct WanTypeWalk {
    const char* Name;
    int WanType;
    std::vector<int> Forward;  // steps after each Next from step 1
    std::vector<int> Backward; // steps after each Back from the last step
};

void PrintTo(const WanTypeWalk& value, std::ostream* os) {
    *os << value.Name;
}

class InternetSettingSteps : public Navigation, public testing::WithParamInterface<WanTypeWalk> {
protected:
    // The type is chosen as the user chooses it: on step 1, and for the other types on step 2. Every
    // form is filled so that it passes its checks.
    void ChooseOnStepOne(int wanType) {
        TMainForm& form = Form();
        for (QLineEdit* box :
             {form.PPPoEUsernameEB, form.PPPoEPasswordEB, form.ISWANPPTPAccountEB, form.ISWANPPTPPasswordEB,
              form.ISWANL2TPServerIPEB, form.ISWANL2TPAccountEB, form.ISWANL2TPPasswordEB,
              form.ISWANBigPondAccountEB, form.ISWANBigPondPasswordEB, form.ISWANTeliaUsernameEB,
              form.ISWANTeliaPasswordEB}) {
            box->setText(QStringLiteral("example"));
        }
        const std::map<int, QRadioButton*> choices{{WanTypeDynamicIp, form.ISWANAllPLDynamicRB},
                                                   {WanTypeStaticIp, form.ISWANAllPLStaticRB},
                                                   {WanTypePppoe, form.ISWANAllPLPPPoERB}};
        const auto choice = choices.find(wanType);
        (choice != choices.end() ? choice->second : form.ISWANAllPLOtherRB)->setChecked(true);
    }
    void ChooseOnStepTwo(int wanType) {
        TMainForm& form = Form();
        const std::map<int, QRadioButton*> choices{{WanTypePptp, form.ISSelectPPTPRB},
                                                   {WanTypeL2tp, form.ISSelectL2TPRB},
                                                   {WanTypeBigPond, form.ISSelectBigPondRB},
                                                   {WanTypeTelia, form.ISSelectTeliaRB}};
        if (const auto choice = choices.find(wanType); choice != choices.end()) {
            choice->second->setChecked(true);
        }
    }
};

TEST_P(InternetSettingSteps, StepThreeIsOnlyForTheOtherConnectionTypes) {
    const WanTypeWalk& walk = GetParam();
    // The router refuses the first command of step 6: the sending ends there, on its page.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault unauthorized@/cgi-bin/prim")}));
    EnterInternetSetting();
    ChooseOnStepOne(walk.WanType);
    std::vector<int> seen;
    for (std::size_t i = 0; i < walk.Forward.size(); ++i) {
        Click(Form().InternetSettingNextBtnIB);
        seen.push_back(Session().InternetSettingStep);
        if (Session().InternetSettingStep == 2) {
            ChooseOnStepTwo(walk.WanType);
        }
    }
    EXPECT_EQ(seen, walk.Forward);
    EXPECT_EQ(Session().WanType, walk.WanType);
    ASSERT_TRUE(MessageShown("ERRIDLAN"));
    EXPECT_EQ(RequestedPaths().count(QStringLiteral("/cgi-bin/prim")), 1);
    Click(windows_.ErrMsgForm->OKBBtn);
    ASSERT_TRUE(NoMessageShown());

    seen.clear();
    for (std::size_t i = 0; i < walk.Backward.size(); ++i) {
        Click(Form().InternetSettingBackBtnIB);
        seen.push_back(Session().InternetSettingStep);
    }
    EXPECT_EQ(seen, walk.Backward);
    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL);
}

INSTANTIATE_TEST_SUITE_P(
    WanTypes, InternetSettingSteps,
    testing::Values(WanTypeWalk{"DynamicIp", WanTypeDynamicIp, {4, 5, 6}, {5, 4, 1}},
                    WanTypeWalk{"StaticIp", WanTypeStaticIp, {2, 4, 5, 6}, {5, 4, 2, 1}},
                    WanTypeWalk{"Pppoe", WanTypePppoe, {2, 4, 5, 6}, {5, 4, 2, 1}},
                    WanTypeWalk{"Pptp", WanTypePptp, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}},
                    WanTypeWalk{"L2tp", WanTypeL2tp, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}},
                    WanTypeWalk{"BigPond", WanTypeBigPond, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}},
                    WanTypeWalk{"Telia", WanTypeTelia, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(Navigation, BackFromInternetSettingStepOneRepeatsTheDetectionStep) {
    EnterInternetSetting();
    TMainForm& form = Form();
    MoveMouse(form.InternetSettingBackBtnIB);
    ASSERT_TRUE(Shows(form.InternetSettingBackBtnIB, QStringLiteral("BTNBACKOVER")));

    // The router stays silent this time, so that the detection of step 4 stops where it is seen.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault udp-silent")}));
    Click(form.InternetSettingBackBtnIB);
    EXPECT_EQ(FrontPage(form), form.InstallDevicePL);
    EXPECT_EQ(Session().InstallDeviceStep, 4);
    EXPECT_EQ(Session().InternetSettingStep, 0);
    EXPECT_TRUE(Shows(form.InternetSettingBackBtnIB, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(form.InstallDeviceP4MsgIB, QStringLiteral("IDP4MSG")));
    EXPECT_TRUE(form.InstallDeviceBackBtnIB->isEnabledTo(&form));
    const std::vector<QJsonObject> datagrams = RouterDatagrams();
    ASSERT_EQ(datagrams.size(), 2u) << "the detection did not run again";
    EXPECT_FALSE(datagrams[1].value(QStringLiteral("answered")).toBool());
    EXPECT_TRUE(MessageShown("ERRIDLAN"));

    // With the router answering again, OK on the message runs the detection once more, and it goes on
    // to Internet Setting step 1.
    ASSERT_TRUE(net_.SetRouterScenario({}));
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_EQ(RouterDatagrams().size(), 3u);
}

// --- Network Status, reached by sending the settings.

class NetworkStatusNavigation : public Navigation {
protected:
    // The browser's proxy comes from the environment: none here, so that the check's outcome is the
    // network's alone.
    void SetUp() override {
        for (const char* name : ProxyVariables) {
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                      : std::nullopt);
            qunsetenv(name);
        }
        Navigation::SetUp();
    }
    void TearDown() override {
        Navigation::TearDown();
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }

    // The whole way as the user goes: the detection, Dynamic IP without security, the sending, and
    // the status check of step 1.
    void SendAndCheck() {
        ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
        ASSERT_TRUE(ClickSend().has_value())
            << "Network Status step 1 was not reached; error code " << Session().ErrorCode;
    }

    // With every link good the check goes on to the closing page of step 2 by itself.
    void ReachTheClosingPage() {
        ASSERT_NO_FATAL_FAILURE(SendAndCheck());
        ASSERT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
        ASSERT_EQ(Session().NetworkStatusStep, 2);
    }

    // The router's WAN side goes down once the check has begun: the check stops on step 1 with the
    // WAN cross and its message.
    void CheckMeetsTheWanSideDown() {
        WhenStatusCheckBegins(
            [this] { ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-mode down")})); });
        ASSERT_NO_FATAL_FAILURE(SendAndCheck());
        ASSERT_EQ(Session().NetworkStatusStep, 1);
        ASSERT_TRUE(MessageShown("ERRIDWAN")) << "error code " << Session().ErrorCode;
        ASSERT_TRUE(Form().NetworkStatusWANErrIB->isVisible());
    }

    // As above, the message then closed by its cross, which runs nothing again: step 1 stays.
    void StayOnStepOne() {
        ASSERT_NO_FATAL_FAILURE(CheckMeetsTheWanSideDown());
        Click(windows_.ErrMsgForm->CaptionXIB);
        ASSERT_TRUE(NoMessageShown());
        ASSERT_EQ(Session().NetworkStatusStep, 1);
    }

    static constexpr const char* ProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                                     "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST_F(NetworkStatusNavigation, StepTwoIsTheClosingPageWithoutNextAndWithoutTheCrossesOfStepOne) {
    TMainForm& form = Form();
    ASSERT_NO_FATAL_FAILURE(CheckMeetsTheWanSideDown());
    EXPECT_TRUE(form.NetworkStatusNextBtnIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusNextBtnIB->isEnabledTo(&form));

    // With the WAN side back, OK on the message checks again, and the closing page follows.
    ASSERT_TRUE(net_.SetRouterScenario({}));
    Click(windows_.ErrMsgForm->OKBBtn);
    EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
    EXPECT_EQ(FrontPage(form), form.NetworkStatusPL);
    EXPECT_EQ(Session().NetworkStatusStep, 2);
    EXPECT_FALSE(form.NetworkStatusWANErrIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusLANErrIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusISPErrIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusNextBtnIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusStepMsgIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusStep1ImgIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusStep1MsgIB->isVisible());
    EXPECT_TRUE(form.NetworkStatusStep2MsgIB->isVisible());
    EXPECT_TRUE(Shows(form.NetworkStatusStep2MsgIB, QStringLiteral("NSP2MSG")));
    EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
    EXPECT_TRUE(Shows(form.NetworkStatusStep2ImgIB, QStringLiteral("BTNLASTEXIT")));
    EXPECT_TRUE(form.NetworkStatusBackBtnIB->isEnabled());
    EXPECT_TRUE(form.NetworkStatusExitBtnIB->isEnabled());
}

class BackFromNetworkStatus : public NetworkStatusNavigation, public testing::WithParamInterface<int> {};

TEST_P(BackFromNetworkStatus, ReturnsToInternetSettingStepOneWithoutTheDeviceDetection) {
    const int leaveFrom = GetParam();
    TMainForm& form = Form();
    if (leaveFrom == 1) {
        ASSERT_NO_FATAL_FAILURE(StayOnStepOne());
        ASSERT_TRUE(net_.SetRouterScenario({}));
    } else {
        ASSERT_NO_FATAL_FAILURE(ReachTheClosingPage());
    }
    const std::size_t datagrams = RouterDatagrams().size();
    const int stateReads = StateReads();

    MoveMouse(form.NetworkStatusBackBtnIB);
    Click(form.NetworkStatusBackBtnIB);
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_EQ(Session().InstallDeviceStep, 5);
    EXPECT_EQ(Session().NetworkStatusStep, leaveFrom - 1);
    EXPECT_TRUE(Shows(form.NetworkStatusBackBtnIB, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(NoMessageShown()) << "error code " << Session().ErrorCode;
    // The router is not looked for again; only the connection type is read again.
    EXPECT_EQ(RouterDatagrams().size(), datagrams);
    EXPECT_EQ(StateReads(), stateReads + 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, BackFromNetworkStatus, testing::Values(1, 2),
                         [](const auto& row) { return "FromStep" + std::to_string(row.param); });

// Where Exit is clicked: on Internet Setting step 1, on Network Status step 1, or the finish picture of
// its closing page.
enum class ExitFrom { InternetSetting, NetworkStatus, FinishPicture };

std::string ExitName(ExitFrom from) {
    switch (from) {
    case ExitFrom::InternetSetting:
        return "InternetSetting";
    case ExitFrom::NetworkStatus:
        return "NetworkStatus";
    case ExitFrom::FinishPicture:
        return "FinishPicture";
    }
    return "Unknown";
}

void PrintTo(ExitFrom from, std::ostream* os) {
    *os << ExitName(from);
}

class ExitButtons : public NetworkStatusNavigation, public testing::WithParamInterface<ExitFrom> {};

TEST_P(ExitButtons, CloseTheWizard) {
    TMainForm& wizard = Form();
    QSignalSpy closed(&wizard, &TMainForm::Closed);
    TPictureControl* exit = nullptr;
    switch (GetParam()) {
    case ExitFrom::InternetSetting:
        ASSERT_NO_FATAL_FAILURE(EnterInternetSetting());
        exit = wizard.InternetSettingExitBtnIB;
        break;
    case ExitFrom::NetworkStatus:
        ASSERT_NO_FATAL_FAILURE(StayOnStepOne());
        exit = wizard.NetworkStatusExitBtnIB;
        break;
    case ExitFrom::FinishPicture:
        ASSERT_NO_FATAL_FAILURE(ReachTheClosingPage());
        exit = wizard.NetworkStatusStep2ImgIB;
        break;
    }
    Click(exit);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(wizard.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Pages, ExitButtons,
                         testing::Values(ExitFrom::InternetSetting, ExitFrom::NetworkStatus,
                                         ExitFrom::FinishPicture),
                         [](const auto& row) { return ExitName(row.param); });

} // namespace
