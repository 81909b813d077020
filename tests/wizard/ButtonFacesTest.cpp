#include "app/SessionState.h"
#include "support/WindowDriver.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <gtest/gtest.h>

namespace {

using testsupport::MoveMouse;
using testsupport::Shows;

struct PageButtons {
    TPictureControl* background;
    TPictureControl* exit;
    TPictureControl* back;
    TPictureControl* next;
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
            testsupport::Click(form.InstallDeviceNextBtnIB);
            return {form.InstallDeviceBG0IB, form.InstallDeviceExitBtnIB, form.InstallDeviceBackBtnIB,
                    form.InstallDeviceNextBtnIB};
        }
    }
};

TEST_P(ButtonFaces, EachFaceIsLoadedOncePerEnterAndOncePerLeave) {
    const PageButtons page = Page();
    // A point of the page's background that no other control covers.
    MoveMouse(page.background, QPoint(20, 450));
    ASSERT_TRUE(Shows(page.next, QStringLiteral("BTNNEXT")));

    MoveMouse(page.next, QPoint(5, 5));
    EXPECT_TRUE(Shows(page.next, QStringLiteral("BTNNEXTOVER")));
    const qint64 overLoad = page.next->Picture().cacheKey();
    MoveMouse(page.next, QPoint(30, 10));
    MoveMouse(page.next, QPoint(60, 20));
    EXPECT_EQ(page.next->Picture().cacheKey(), overLoad) << "the over face was loaded again";

    MoveMouse(page.background, QPoint(30, 440));
    EXPECT_TRUE(Shows(page.next, QStringLiteral("BTNNEXT")));
    const qint64 normalLoad = page.next->Picture().cacheKey();
    MoveMouse(page.background, QPoint(40, 445));
    EXPECT_EQ(page.next->Picture().cacheKey(), normalLoad) << "the normal face was loaded again";
}

TEST_P(ButtonFaces, NeighboursRestoreEachOther) {
    const PageButtons page = Page();
    MoveMouse(page.next);
    MoveMouse(page.back);
    EXPECT_TRUE(Shows(page.next, QStringLiteral("BTNNEXT")));
    EXPECT_TRUE(Shows(page.back, QStringLiteral("BTNBACKOVER")));
    MoveMouse(page.next);
    EXPECT_TRUE(Shows(page.back, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(page.next, QStringLiteral("BTNNEXTOVER")));

    MoveMouse(page.back);
    MoveMouse(page.exit);
    EXPECT_TRUE(Shows(page.back, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(page.exit, QStringLiteral("BTNEXITOVER")));
    MoveMouse(page.back);
    EXPECT_TRUE(Shows(page.exit, QStringLiteral("BTNEXIT")));

    // The background restores every button of its page.
    MoveMouse(page.background, QPoint(100, 450));
    EXPECT_TRUE(Shows(page.exit, QStringLiteral("BTNEXIT")));
    EXPECT_TRUE(Shows(page.back, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(page.next, QStringLiteral("BTNNEXT")));
}

INSTANTIATE_TEST_SUITE_P(Pages, ButtonFaces, testing::Values(0, 1, 2));

class DisabledButtons : public testsupport::WizardTest {};

TEST_F(DisabledButtons, MovesOverADisabledButtonReachTheBackground) {
    TMainForm& form = Form();
    ASSERT_FALSE(form.InstallDeviceBackBtnIB->isEnabled());
    MoveMouse(form.InstallDeviceNextBtnIB);
    ASSERT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXTOVER")));
    MoveMouse(form.InstallDeviceBackBtnIB);
    EXPECT_TRUE(Shows(form.InstallDeviceBackBtnIB, QStringLiteral("BTNBACK")));
    EXPECT_TRUE(Shows(form.InstallDeviceNextBtnIB, QStringLiteral("BTNNEXT")));
}

TEST_F(DisabledButtons, FinishPictureHasAnOverFaceRestoredByTheBackground) {
    TMainForm& form = Form();
    form.NetworkStatusPL->raise();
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
