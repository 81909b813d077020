/*
 * Clicks through the wizard's window as a user would and checks, after each move, the step
 * counters in the session, the page in front, the pictures shown and the state of the buttons. The
 * Navigation fixture offers two shortcuts: real clicks from the cabling steps to Internet Setting,
 * and an entry to Network Status that sends no settings. The tests follow the pages in the user's
 * order, forward and back, and finish with the controls that close the wizard. A second fixture
 * repeats the Internet Setting walk for seven connection types, with a simulated router behind it.
 * Session and form are shared by the helpers and the tests, so each helper relies on the step the
 * wizard is on when it is called.
 */
#include "app/SessionState.h"
#include "support/LanguageFiles.h"
#include "support/RouterSimulator.h"
#include "support/WindowDriver.h"
#include "ui/PictureControl.h"
#include "ui/ScreenCursor.h"
#include "wizard/MainForm.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <map>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;

class Navigation : public testsupport::WizardTest {
protected:
    // Install Device steps 1 to 4, then Next once more hands over to Internet Setting step 1.
    void GoToInternetSetting() {
        // Needs a wizard on Install Device step 1: three clicks lead to steps 2, 3 and 4, and the
        // fourth leaves the page. From a later step, the extra clicks would land on a page that is
        // no longer in front.
        for (int i = 0; i < 4; ++i) {
            Click(Form().InstallDeviceNextBtnIB);
        }
        // A failed ASSERT leaves only this helper, not the test that called it; the failure is
        // still counted against that test.
        ASSERT_EQ(FrontPage(Form()), Form().InternetSettingPL);
        ASSERT_EQ(Session().InternetSettingStep, 1);
    }
    // As a successful sending of the settings enters the Network Status page.
    void EnterNetworkStatus() {
        Form().NetworkStatusPL->raise();
        // The Next handler counts up from here, so 0 makes it arrive at step 1. The reset also
        // allows a second entry in the same test, after an earlier visit has left another number
        // behind.
        Session().NetworkStatusStep = 0;
        Form().NetworkStatusNextBtnIBClick();
    }
};

TEST_F(Navigation, NextAndBackWalkTheCablingSteps) {
    TMainForm& form = Form();
    // One row per cabling step: its two pictures, and the image names that its description and the
    // shared step message must show.
    struct Step {
        TPictureControl* illustration;
        TPictureControl* description;
        const char* descriptionName;
        const char* messageName;
    };
    const Step steps[] = {
        {form.InstallDeviceStep1IB, form.InstallDeviceP1DescIB, "IDP1MSG", "IDSTEP1MSG"},
        {form.InstallDeviceStep2IB, form.InstallDeviceP2DescIB, "IDP2MSG", "IDSTEP2MSG"},
        {form.InstallDeviceStep3IB, form.InstallDeviceP3DescIB, "IDP3MSG", "IDSTEP3MSG"},
    };
    // Takes step numbers 1 to 3 only, since it reads row number - 1 of the table.
    const auto expectStep = [&](int number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Session().InstallDeviceStep, number);
        // All three rows are checked, not just the current one, so a picture left over from the
        // step before is caught. For number 2, row 1 must be visible and rows 0 and 2 hidden.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(steps[i].illustration->isVisible(), i + 1 == number);
            EXPECT_EQ(steps[i].description->isVisible(), i + 1 == number);
        }
        const Step& shown = steps[number - 1];
        EXPECT_TRUE(Shows(shown.description, QLatin1StringView(shown.descriptionName)));
        EXPECT_TRUE(Shows(form.InstallDeviceStepMsgIB, QLatin1StringView(shown.messageName)));
        // Step 1 has nothing before it, so Back is enabled from step 2 on.
        EXPECT_EQ(form.InstallDeviceBackBtnIB->isEnabled(), number != 1);
        EXPECT_TRUE(form.InstallDeviceNextBtnIB->isEnabled());
        EXPECT_TRUE(form.InstallDeviceExitBtnIB->isEnabled());
    };

    expectStep(1);
    Click(form.InstallDeviceNextBtnIB);
    expectStep(2);
    Click(form.InstallDeviceNextBtnIB);
    expectStep(3);
    // The way back must restore the same state as the way forward, so the same check is used in
    // both directions.
    Click(form.InstallDeviceBackBtnIB);
    expectStep(2);
    Click(form.InstallDeviceBackBtnIB);
    expectStep(1);
    // Back is disabled on step 1: a click there changes nothing.
    Click(form.InstallDeviceBackBtnIB);
    expectStep(1);
}

// Step 4 is still on the Install Device page but has no row among the cabling pictures; the page
// changes only with the next click.
TEST_F(Navigation, StepFourLeavesTheCablingPicturesAndNextHandsOverToInternetSetting) {
    TMainForm& form = Form();
    for (int i = 0; i < 3; ++i) {
        Click(form.InstallDeviceNextBtnIB);
    }
    EXPECT_EQ(Session().InstallDeviceStep, 4);
    // These belong to step 3, the last cabling step shown, and would stay on the page if step 4
    // did not hide them.
    for (QWidget* control :
         std::initializer_list<QWidget*>{form.InstallDeviceStep3IB, form.InstallDeviceP3DescIB}) {
        EXPECT_FALSE(control->isVisible());
    }
    EXPECT_EQ(FrontPage(form), form.InstallDevicePL);

    // The hand-over restores the normal face of the Next button that was used.
    testsupport::MoveMouse(form.InstallDeviceNextBtnIB);
    // Proves that the button has its mouse-over face before the click; otherwise the check for
    // BTNNEXT below would pass without any restoring.
    ASSERT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXTOVER")));
    Click(form.InstallDeviceNextBtnIB);
    // The counter goes one past the page's four steps, so 5 stands for having left Install Device
    // forwards.
    EXPECT_EQ(Session().InstallDeviceStep, 5);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXT")));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
    // Unlike on the first page, Back is enabled on step 1 here, because it leads to Install
    // Device.
    EXPECT_TRUE(form.InternetSettingBackBtnIB->isEnabled());
    EXPECT_TRUE(form.InternetSettingNextBtnIB->isEnabled());
    EXPECT_FALSE(ScreenCursorBusy());
}

// The expected path through Internet Setting for one connection type, written as the step numbers
// read after each click.
struct WanTypeWalk {
    int wanType;
    std::vector<int> forward;  // steps after each Next from step 1
    std::vector<int> backward; // steps after each Back from the last step
};

class InternetSettingSteps : public Navigation, public testing::WithParamInterface<WanTypeWalk> {
protected:
    // The type is chosen as the user chooses it: on step 1, and for the other types on step 2. Every
    // form is filled so that it passes its checks; a router answers the wireless step.
    void ChooseOnStepOne(int wanType) {
        TMainForm& form = Form();
        // The boxes of several types are filled at once, whichever type is under test, so one
        // helper serves every row of the table.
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
        // A type without a button of its own on step 1 falls to Other: PPTP is not in the map, so
        // ISWANAllPLOtherRB is checked and the real choice follows on step 2.
        const auto choice = choices.find(wanType);
        (choice != choices.end() ? choice->second : form.ISWANAllPLOtherRB)->setChecked(true);
    }
    void ChooseOnStepTwo(int wanType) {
        TMainForm& form = Form();
        const std::map<int, QRadioButton*> choices{{WanTypePptp, form.ISSelectPPTPRB},
                                                   {WanTypeL2tp, form.ISSelectL2TPRB},
                                                   {WanTypeBigPond, form.ISSelectBigPondRB},
                                                   {WanTypeTelia, form.ISSelectTeliaRB}};
        // Static IP and PPPoE also pass through step 2 but are not chosen there; they are not in
        // the map, and the call changes nothing.
        if (const auto choice = choices.find(wanType); choice != choices.end()) {
            choice->second->setChecked(true);
        }
    }
    // A member of the fixture, so each row of the table gets its own router, which lives until
    // that row's test ends.
    testsupport::RouterSimulator router_;
};

TEST_P(InternetSettingSteps, StepThreeIsOnlyForTheOtherConnectionTypes) {
    const WanTypeWalk& walk = GetParam();
    // The address is read from the router next, so the test stops here with the router's own
    // messages if it did not start.
    ASSERT_TRUE(router_.Started()) << router_.Errors().toStdString();
    Session().RouterUrl = router_.Url();
    Session().AdminPassword = "secret";
    GoToInternetSetting();
    ChooseOnStepOne(walk.wanType);
    std::vector<int> seen;
    for (std::size_t i = 0; i < walk.forward.size(); ++i) {
        Click(Form().InternetSettingNextBtnIB);
        seen.push_back(Session().InternetSettingStep);
        // The choice has to be made before the following click, because Next on step 2 acts on it.
        // The step is read from the session, not from i, as dynamic IP never comes to step 2.
        if (Session().InternetSettingStep == 2) {
            ChooseOnStepTwo(walk.wanType);
        }
    }
    // Comparing the whole list shows the complete path in a failure, not just the first wrong
    // step.
    EXPECT_EQ(seen, walk.forward);
    seen.clear();
    for (std::size_t i = 0; i < walk.backward.size(); ++i) {
        Click(Form().InternetSettingBackBtnIB);
        seen.push_back(Session().InternetSettingStep);
    }
    EXPECT_EQ(seen, walk.backward);
    // The last Back ends on step 1 and must not go on to Install Device.
    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL);
}

// Step 2 is skipped by dynamic IP alone, and step 3 is reached only by the four types behind
// Other. Each way back is the way forward reversed, without the last step and with step 1 added:
// PPTP goes 2, 3, 4, 5, 6 and returns 5, 4, 3, 2, 1.
INSTANTIATE_TEST_SUITE_P(WanTypes, InternetSettingSteps,
                         testing::Values(WanTypeWalk{WanTypeDynamicIp, {4, 5, 6}, {5, 4, 1}},
                                         WanTypeWalk{WanTypeStaticIp, {2, 4, 5, 6}, {5, 4, 2, 1}},
                                         WanTypeWalk{WanTypePppoe, {2, 4, 5, 6}, {5, 4, 2, 1}},
                                         WanTypeWalk{WanTypePptp, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}},
                                         WanTypeWalk{WanTypeL2tp, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}},
                                         WanTypeWalk{WanTypeBigPond, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}},
                                         WanTypeWalk{WanTypeTelia, {2, 3, 4, 5, 6}, {5, 4, 3, 2, 1}}));

TEST_F(Navigation, BackFromInternetSettingStepOneRepeatsTheDetectionStep) {
    GoToInternetSetting();
    TMainForm& form = Form();
    testsupport::MoveMouse(form.InternetSettingBackBtnIB);
    // Makes sure that the mouse-over face is there, so that BTNBACK after the click shows a real
    // change.
    ASSERT_TRUE(Shows(form.InternetSettingBackBtnIB, QStringLiteral("BTNBACKOVER")));

    Click(form.InternetSettingBackBtnIB);
    EXPECT_EQ(FrontPage(form), form.InstallDevicePL);
    // Both counters go back by one: Install Device from 5 to 4, Internet Setting from 1 to 0.
    EXPECT_EQ(Session().InstallDeviceStep, 4);
    EXPECT_EQ(Session().InternetSettingStep, 0);
    EXPECT_TRUE(Shows(form.InternetSettingBackBtnIB, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(form.InstallDeviceBackBtnIB->isEnabled());
    EXPECT_TRUE(form.InstallDeviceNextBtnIB->isEnabled());

    // With the router still there, Next goes on to Internet Setting step 1 again.
    Click(form.InstallDeviceNextBtnIB);
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_EQ(Session().InternetSettingStep, 1);
}

TEST_F(Navigation, NetworkStatusStepTwoIsTheClosingPageWithoutNext) {
    GoToInternetSetting();
    TMainForm& form = Form();
    EnterNetworkStatus();
    EXPECT_EQ(FrontPage(form), form.NetworkStatusPL);
    EXPECT_EQ(Session().NetworkStatusStep, 1);
    EXPECT_TRUE(form.NetworkStatusNextBtnIB->isVisible());
    EXPECT_TRUE(form.NetworkStatusNextBtnIB->isEnabled());

    // Shown by hand, so that finding it hidden after Next proves that step 2 clears an error left
    // by step 1.
    form.NetworkStatusWANErrIB->show();
    Click(form.NetworkStatusNextBtnIB);
    EXPECT_EQ(Session().NetworkStatusStep, 2);
    EXPECT_FALSE(form.NetworkStatusWANErrIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusNextBtnIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusStepMsgIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusStep1ImgIB->isVisible());
    EXPECT_FALSE(form.NetworkStatusStep1MsgIB->isVisible());
    EXPECT_TRUE(form.NetworkStatusStep2MsgIB->isVisible());
    EXPECT_TRUE(Shows(form.NetworkStatusStep2MsgIB, QStringLiteral("NSP2MSG")));
    EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
    // This picture takes the place of Next as the way to finish; the last test clicks it to close
    // the wizard.
    EXPECT_TRUE(Shows(form.NetworkStatusStep2ImgIB, QStringLiteral("BTNLASTEXIT")));
    EXPECT_TRUE(form.NetworkStatusBackBtnIB->isEnabled());
    EXPECT_TRUE(form.NetworkStatusExitBtnIB->isEnabled());
}

TEST_F(Navigation, BackFromNetworkStatusReturnsToInternetSettingStepOneWithoutTheDeviceDetection) {
    GoToInternetSetting();
    TMainForm& form = Form();
    // The second round starts where the first ended, on Internet Setting step 1, so the wizard
    // need not be started again.
    for (const int leaveFrom : {1, 2}) {
        SCOPED_TRACE(leaveFrom);
        EnterNetworkStatus();
        if (leaveFrom == 2) {
            Click(form.NetworkStatusNextBtnIB);
        }
        ASSERT_EQ(Session().NetworkStatusStep, leaveFrom);
        testsupport::MoveMouse(form.NetworkStatusBackBtnIB);
        Click(form.NetworkStatusBackBtnIB);
        EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
        EXPECT_EQ(Session().InternetSettingStep, 1);
        // Still 5: going back did not reopen Install Device, whose step 4 would have set the
        // counter to 4.
        EXPECT_EQ(Session().InstallDeviceStep, 5);
        // Back lowers the counter by one and leaves the page from either step: from 2 it becomes
        // 1, yet step 1 of Network Status is not shown.
        EXPECT_EQ(Session().NetworkStatusStep, leaveFrom - 1);
        EXPECT_TRUE(Shows(form.NetworkStatusBackBtnIB, QStringLiteral("BTNBACK")));
    }
}

TEST_F(Navigation, ExitOnEveryPageAndTheFinishPictureCloseTheWizard) {
    // The targets are Exit on Install Device, on Internet Setting, on Network Status step 1, and
    // the finish picture on step 2.
    for (int target = 0; target < 4; ++target) {
        SCOPED_TRACE(target);
        // A click on the target closes the wizard, so each round needs a new start, and the form
        // and the spy are taken after it.
        StartWizard(testsupport::BinFolder());
        TMainForm& wizard = Form();
        QSignalSpy closed(&wizard, &TMainForm::Closed);
        TPictureControl* exit = wizard.InstallDeviceExitBtnIB;
        if (target == 1) {
            GoToInternetSetting();
            exit = wizard.InternetSettingExitBtnIB;
        } else if (target >= 2) {
            GoToInternetSetting();
            EnterNetworkStatus();
            exit = wizard.NetworkStatusExitBtnIB;
            if (target == 3) {
                Click(wizard.NetworkStatusNextBtnIB);
                exit = wizard.NetworkStatusStep2ImgIB;
            }
        }
        Click(exit);
        // Exactly one signal: a second one would mean that a single click closed the wizard twice.
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(wizard.isVisible());
    }
}

} // namespace
