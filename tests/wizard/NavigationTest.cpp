// Navigation of the Install Device page's cabling steps and its Exit, through the real window. Every
// way past step 3 runs the detection of the router and is tested in the simulated home network.
#include "app/SessionState.h"
#include "support/WindowDriver.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using testsupport::Click;
using testsupport::Shows;

class Navigation : public testsupport::WizardTest {};

TEST_F(Navigation, NextAndBackWalkTheCablingSteps) {
    TMainForm& form = Form();
    struct Step {
        TPictureControl* Illustration;
        TPictureControl* Description;
        const char* DescriptionName;
        const char* MessageName;
    };
    const Step steps[] = {
        {form.InstallDeviceStep1IB, form.InstallDeviceP1DescIB, "IDP1MSG", "IDSTEP1MSG"},
        {form.InstallDeviceStep2IB, form.InstallDeviceP2DescIB, "IDP2MSG", "IDSTEP2MSG"},
        {form.InstallDeviceStep3IB, form.InstallDeviceP3DescIB, "IDP3MSG", "IDSTEP3MSG"},
    };
    const auto expectStep = [&](int number) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Session().InstallDeviceStep, number);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(steps[i].Illustration->isVisible(), i + 1 == number);
            EXPECT_EQ(steps[i].Description->isVisible(), i + 1 == number);
        }
        const Step& shown = steps[number - 1];
        EXPECT_TRUE(Shows(shown.Description, QLatin1StringView(shown.DescriptionName)));
        EXPECT_TRUE(Shows(form.InstallDeviceStepMsgIB, QLatin1StringView(shown.MessageName)));
        EXPECT_EQ(form.InstallDeviceBackBtnIB->isEnabled(), number != 1);
        EXPECT_TRUE(form.InstallDeviceNextBtnIB->isEnabled());
        EXPECT_TRUE(form.InstallDeviceExitBtnIB->isEnabled());
    };

    expectStep(1);
    Click(form.InstallDeviceNextBtnIB);
    expectStep(2);
    Click(form.InstallDeviceNextBtnIB);
    expectStep(3);
    Click(form.InstallDeviceBackBtnIB);
    expectStep(2);
    Click(form.InstallDeviceBackBtnIB);
    expectStep(1);
    // Back is disabled on step 1: a click there changes nothing.
    Click(form.InstallDeviceBackBtnIB);
    expectStep(1);
}

TEST_F(Navigation, ExitOnTheInstallDevicePageClosesTheWizard) {
    TMainForm& wizard = Form();
    QSignalSpy closed(&wizard, &TMainForm::Closed);
    Click(wizard.InstallDeviceExitBtnIB);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(wizard.isVisible());
}

} // namespace
