/*
 * Checks the normal and over faces of the wizard's buttons while the mouse moves between buttons
 * and page background. ButtonFaces runs its tests on three pages, chosen by the test parameter;
 * DisabledButtons covers a disabled Back button and the finish picture of the closing step. Faces
 * are compared by their pixels, and repeated loading is detected by the image's cache key.
 */
#include "app/SessionState.h"
#include "support/WindowDriver.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <gtest/gtest.h>

namespace {

using testsupport::MoveMouse;
using testsupport::Shows;

// The controls of one page that the tests move over. Page() fills it by position and the fields
// share one type, so a changed order here would swap buttons without a compiler error.
struct PageButtons {
    TPictureControl* Background;
    TPictureControl* Exit;
    TPictureControl* Back;
    TPictureControl* Next;
};

class ButtonFaces : public testsupport::WizardTest, public testing::WithParamInterface<int> {
protected:
    // The buttons of the page under test, brought to the front; Back is enabled on each.
    PageButtons Page() {
        TMainForm& form = Form();
        switch (GetParam()) {
        case 1:
            form.InternetSettingPL->raise();
            return {form.InternetSettingBG0IB, form.InternetSettingExitBtnIB, form.InternetSettingBackBtnIB,
                    form.InternetSettingNextBtnIB};
        case 2:
            form.NetworkStatusPL->raise();
            return {form.NetworkStatusBG0IB, form.NetworkStatusExitBtnIB, form.NetworkStatusBackBtnIB,
                    form.NetworkStatusNextBtnIB};
        default:
            // Install Device is already in front, but its first step has Back disabled; a click on
            // Next leads to a step where it is enabled. The mouse then rests on Next, so a test
            // must not assume normal faces yet.
            testsupport::Click(form.InstallDeviceNextBtnIB);
            return {form.InstallDeviceBG0IB, form.InstallDeviceExitBtnIB, form.InstallDeviceBackBtnIB,
                    form.InstallDeviceNextBtnIB};
        }
    }
};

TEST_P(ButtonFaces, EachFaceIsLoadedOncePerEnterAndOncePerLeave) {
    const PageButtons page = Page();
    // A point of the page's background that no other control covers.
    MoveMouse(page.Background, QPoint(20, 450));
    ASSERT_TRUE(Shows(page.Next, QStringLiteral("BTNNEXT")));

    MoveMouse(page.Next, QPoint(5, 5));
    EXPECT_TRUE(Shows(page.Next, QStringLiteral("BTNNEXTOVER")));
    // A picture loaded again has equal pixels but a new cache key, so an unchanged key shows that
    // the moves inside the button did not load the face a second time.
    const qint64 overLoad = page.Next->Picture().cacheKey();
    MoveMouse(page.Next, QPoint(30, 10));
    MoveMouse(page.Next, QPoint(60, 20));
    EXPECT_EQ(page.Next->Picture().cacheKey(), overLoad) << "the over face was loaded again";

    MoveMouse(page.Background, QPoint(30, 440));
    EXPECT_TRUE(Shows(page.Next, QStringLiteral("BTNNEXT")));
    const qint64 normalLoad = page.Next->Picture().cacheKey();
    // A second move on the background, with the normal face already back, must leave the picture
    // alone.
    MoveMouse(page.Background, QPoint(40, 445));
    EXPECT_EQ(page.Next->Picture().cacheKey(), normalLoad) << "the normal face was loaded again";
}

TEST_P(ButtonFaces, NeighboursRestoreEachOther) {
    const PageButtons page = Page();
    MoveMouse(page.Next);
    // The mouse jumps from one button to the next with no move over the background between them,
    // so entering Back has to restore Next by itself.
    MoveMouse(page.Back);
    EXPECT_TRUE(Shows(page.Next, QStringLiteral("BTNNEXT")));
    EXPECT_TRUE(Shows(page.Back, QStringLiteral("BTNBACKOVER")));
    MoveMouse(page.Next);
    EXPECT_TRUE(Shows(page.Back, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(page.Next, QStringLiteral("BTNNEXTOVER")));

    MoveMouse(page.Back);
    MoveMouse(page.Exit);
    EXPECT_TRUE(Shows(page.Back, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(page.Exit, QStringLiteral("BTNEXITOVER")));
    MoveMouse(page.Back);
    EXPECT_TRUE(Shows(page.Exit, QStringLiteral("BTNEXIT")));

    // The background restores every button of its page.
    MoveMouse(page.Background, QPoint(100, 450));
    EXPECT_TRUE(Shows(page.Exit, QStringLiteral("BTNEXIT")));
    EXPECT_TRUE(Shows(page.Back, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(page.Next, QStringLiteral("BTNNEXT")));
}

// 1 and 2 select Internet Setting and Network Status; 0 falls to the default branch, Install
// Device.
INSTANTIATE_TEST_SUITE_P(Pages, ButtonFaces, testing::Values(0, 1, 2));

class DisabledButtons : public testsupport::WizardTest {};

TEST_F(DisabledButtons, MovesOverADisabledButtonReachTheBackground) {
    TMainForm& form = Form();
    // The test depends on the first step's disabled Back button, so it does not press Next as
    // ButtonFaces does.
    ASSERT_FALSE(form.InstallDeviceBackBtnIB->isEnabled());
    MoveMouse(form.InstallDeviceNextBtnIB);
    ASSERT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXTOVER")));
    MoveMouse(form.InstallDeviceBackBtnIB);
    // Back keeps its normal face because it gets no move while disabled; that Next loses its over
    // face shows that the move arrived at the background instead.
    EXPECT_TRUE(Shows(form.InstallDeviceBackBtnIB, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXT")));
}

TEST_F(DisabledButtons, FinishPictureHasAnOverFaceRestoredByTheBackground) {
    TMainForm& form = Form();
    form.NetworkStatusPL->raise();
    // Sets the step by hand and calls the click handler directly, which brings up the closing step
    // with its finish picture without running through the earlier pages.
    Session().NetworkStatusStep = 1;
    form.NetworkStatusNextBtnIBClick();
    ASSERT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());

    MoveMouse(form.NetworkStatusStep2ImgIB, QPoint(10, 10));
    EXPECT_TRUE(Shows(form.NetworkStatusStep2ImgIB, QStringLiteral("BTNLASTEXITOVER")));
    const qint64 overLoad = form.NetworkStatusStep2ImgIB->Picture().cacheKey();
    MoveMouse(form.NetworkStatusStep2ImgIB, QPoint(60, 30));
    EXPECT_EQ(form.NetworkStatusStep2ImgIB->Picture().cacheKey(), overLoad);
    MoveMouse(form.NetworkStatusBG0IB, QPoint(100, 450));
    EXPECT_TRUE(Shows(form.NetworkStatusStep2ImgIB, QStringLiteral("BTNLASTEXIT")));
}

} // namespace
