/*
 * Compares the controls of the running main form with a table of where each one stands and what it
 * starts with. Every table row becomes a test of its own: the control is found by its object name,
 * then its parent, place and enabled state are compared, and after that whatever applies to its
 * kind, such as the text of an edit box or the mark of a radio button. A second fixture covers
 * what the table has no column for: length limits, password masks, list row heights, hidden panels
 * and cursors. Both take the form from the WizardTest fixture.
 */
#include "support/WindowDriver.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// A control of the window design: where it stands in its parent, and what it starts with.
struct DesignedControl {
    // The control's object name and also the last part of the test's name, so it must be unique in
    // the table and hold only letters, digits and underscores, as GoogleTest demands.
    const char* Name;
    const char* Parent;
    // In the parent's coordinates. For a picture that sizes itself only the top left corner is
    // compared, and many such rows give the size as 0, 0.
    QRect Place;
    const char* Text = nullptr; // edit boxes: the initial text
    bool Enabled = true;
    bool Checked = false; // radio buttons
};

// WizardTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class WindowDesign : public testsupport::WizardTest, public testing::WithParamInterface<DesignedControl> {};

TEST_P(WindowDesign, ControlStandsWhereTheDesignPutsIt) {
    const DesignedControl& designed = GetParam();
    // The search goes through all levels below the form, so a control moved to another panel is
    // still found and fails on the parent check instead.
    auto* control = Form().findChild<QWidget*>(QLatin1StringView(designed.Name));
    ASSERT_NE(control, nullptr) << designed.Name;
    EXPECT_EQ(control->parentWidget()->objectName().toStdString(), designed.Parent);
    const auto* picture = qobject_cast<const TPictureControl*>(control);
    // A self-sizing picture takes its size from what it shows, so the width and height in its row
    // are not compared. InstallDeviceStepListIB, for example, must stand at 530, 70 whatever its
    // size.
    if (picture != nullptr && picture->AutoSize()) {
        EXPECT_EQ(control->pos(), designed.Place.topLeft());
    } else {
        EXPECT_EQ(control->geometry(), designed.Place);
    }
    EXPECT_EQ(control->isEnabled(), designed.Enabled);
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        // A row without a text expects an empty box; the null pointer itself must not reach the
        // string comparison.
        EXPECT_EQ(edit->text().toStdString(), designed.Text != nullptr ? designed.Text : "");
        // pixelSize() is -1 for a font set in points, so this also demands that the size was given
        // in pixels.
        EXPECT_EQ(edit->font().pixelSize(), 16);
        EXPECT_TRUE(edit->font().bold());
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
        EXPECT_EQ(radio->isChecked(), designed.Checked);
        EXPECT_EQ(radio->cursor().shape(), Qt::PointingHandCursor);
    }
}

constexpr QRect Panel{60, 135, 440, 260};
// Relative to the panel, hence 0, 0 although the panel itself starts at 60, 135; the size is the
// same, so the picture covers the panel exactly.
constexpr QRect Background{0, 0, 440, 260};

// The fields are filled by position, so a row that sets Enabled or Checked must first give a text,
// or nullptr for none. Fields left out mean no text, enabled and not checked. The rows of a panel
// have to agree with each other: ISWANL2TPDHCPRB starts checked, and the address and gateway boxes
// of ISWANL2TPPL start disabled, while its server and password boxes can be used.
INSTANTIATE_TEST_SUITE_P(
    Controls, WindowDesign,
    testing::Values(
        DesignedControl{"InstallDevicePL", "MainForm", {0, 0, 722, 485}},
        DesignedControl{"InternetSettingPL", "MainForm", {0, 0, 722, 485}},
        DesignedControl{"NetworkStatusPL", "MainForm", {0, 0, 722, 485}},
        DesignedControl{"InstallDeviceBG0IB", "InstallDevicePL", {0, 0, 720, 480}},
        DesignedControl{"InstallDeviceExitBtnIB", "InstallDevicePL", {494, 424, 67, 26}},
        DesignedControl{"InstallDeviceBackBtnIB", "InstallDevicePL", {565, 424, 70, 26}, nullptr, false},
        DesignedControl{"InstallDeviceNextBtnIB", "InstallDevicePL", {640, 424, 70, 26}},
        DesignedControl{"InstallDeviceStepListIB", "InstallDevicePL", {530, 70, 0, 0}},
        DesignedControl{"InstallDeviceStepMsgIB", "InstallDevicePL", {530, 142, 0, 0}},
        DesignedControl{"InstallDeviceStep2IB", "InstallDevicePL", {0, 141, 520, 200}},
        DesignedControl{"InstallDeviceP3DescIB", "InstallDevicePL", {1, 340, 520, 70}},
        DesignedControl{"InstallDeviceP4MsgIB", "InstallDevicePL", {1, 140, 520, 70}},
        DesignedControl{"InstallDevice100SB", "InstallDevicePL", {96, 270, 330, 18}},
        DesignedControl{"InternetSettingP0DescIB", "InternetSettingPL", {1, 180, 520, 70}},
        DesignedControl{"InternetSettingP4Desc2IB", "InternetSettingPL", {1, 180, 520, 70}},
        DesignedControl{"InternetSetting100SB", "InternetSettingPL", {96, 278, 330, 18}},
        DesignedControl{"ISWANAllPL", "InternetSettingPL", Panel},
        DesignedControl{"ISWANAllPLBGIB", "ISWANAllPL", Background},
        DesignedControl{"ISWANAllPLDynamicRB", "ISWANAllPL", {8, 69, 13, 12}, nullptr, true, true},
        DesignedControl{"ISWANAllPLOtherRB", "ISWANAllPL", {8, 229, 13, 12}},
        DesignedControl{"ISSelectStaticLbl", "ISWANAllPL", {25, 115, 165, 20}},
        DesignedControl{"ISSelectOtherLbl", "ISWANAllPL", {25, 224, 165, 20}},
        DesignedControl{"ISWANOtherPL", "InternetSettingPL", Panel},
        DesignedControl{"ISSelectPPTPRB", "ISWANOtherPL", {8, 69, 13, 12}, nullptr, true, true},
        DesignedControl{"ISSelectTeliaLbl", "ISWANOtherPL", {25, 224, 165, 20}},
        DesignedControl{"StaticIPEB", "ISWANStaticPL", {180, 95, 153, 27}, "0.0.0.0"},
        DesignedControl{"StaticDNS2EB", "ISWANStaticPL", {180, 207, 153, 27}, "0.0.0.0"},
        DesignedControl{"WANPPPoEPLBGIB", "ISWANPPPoEPL", Background},
        DesignedControl{"PPPoEPasswordEB", "ISWANPPPoEPL", {180, 123, 153, 27}},
        DesignedControl{"ISWANPPPoEServiceEB", "ISWANPPPoEPL", {180, 151, 153, 27}},
        DesignedControl{"ISWANPPTPServerIPEB", "ISWANPPTPPL", {180, 151, 153, 27}, "0.0.0.0"},
        DesignedControl{"ISWANPPTPPasswordEB", "ISWANPPTPPL", {180, 207, 153, 27}},
        DesignedControl{"ISWANL2TPDHCPRB", "ISWANL2TPPL", {144, 61, 13, 12}, nullptr, true, true},
        DesignedControl{"ISWANL2TPStaticIPRB", "ISWANL2TPPL", {270, 61, 13, 12}},
        DesignedControl{"ISWANL2TPDHCPLbl", "ISWANL2TPPL", {160, 56, 100, 20}},
        DesignedControl{"ISWANL2TPIPEB", "ISWANL2TPPL", {180, 80, 153, 27}, "0.0.0.0", false},
        DesignedControl{"ISWANL2TPGatewayEB", "ISWANL2TPPL", {180, 136, 153, 27}, "0.0.0.0", false},
        DesignedControl{"ISWANL2TPServerIPEB", "ISWANL2TPPL", {180, 164, 153, 27}},
        DesignedControl{"ISWANL2TPPasswordEB", "ISWANL2TPPL", {180, 220, 153, 27}},
        DesignedControl{"ISWANBigPondServerEB", "ISWANBigPondPL", {180, 151, 153, 27}},
        DesignedControl{"ISWANTeliaPasswordEB", "ISWANTeliaPL", {180, 123, 153, 27}},
        DesignedControl{"ISWLANPL", "InternetSettingPL", {20, 135, 460, 270}},
        DesignedControl{"ISWLANPLBGIB", "ISWLANPL", {0, 0, 460, 270}},
        DesignedControl{"WLANSSIDEB", "ISWLANPL", {166, 50, 153, 27}, "orvane"},
        DesignedControl{"WLANCHCB", "ISWLANPL", {166, 111, 153, 27}},
        DesignedControl{"WLANSecurityCB", "ISWLANPL", {166, 178, 153, 27}},
        DesignedControl{"WLANKeyEB", "ISWLANPL", {166, 208, 153, 27}},
        DesignedControl{"ISWLANWEPKeyIB", "ISWLANPL", {0, 212, 0, 0}},
        DesignedControl{"KEYDescIB", "ISWLANPL", {322, 215, 0, 0}},
        DesignedControl{"NetworkStatusStep1ImgIB", "NetworkStatusPL", {60, 220, 390, 135}},
        DesignedControl{"NetworkStatusStep1MsgIB", "NetworkStatusPL", {1, 145, 520, 70}},
        DesignedControl{"NetworkStatusStep2MsgIB", "NetworkStatusPL", {1, 140, 520, 185}},
        DesignedControl{"NetworkStatusStep2ImgIB", "NetworkStatusPL", {170, 333, 131, 50}},
        DesignedControl{"NetworkStatusISPErrIB", "NetworkStatusPL", {80, 290, 24, 24}},
        DesignedControl{"NetworkStatusWANErrIB", "NetworkStatusPL", {169, 290, 24, 24}},
        DesignedControl{"NetworkStatusLANErrIB", "NetworkStatusPL", {295, 290, 24, 24}}),
    [](const testing::TestParamInfo<DesignedControl>& row) { return std::string(row.param.Name); });

// Takes no parameter, so its test runs once and not once for each row of the table.
class FormSettings : public testsupport::WizardTest {};

TEST_F(FormSettings, LimitsMasksAndHiddenControls) {
    TMainForm& form = Form();
    // 802.11 allows a network name of at most 32 bytes.
    EXPECT_EQ(form.WLANSSIDEB->maxLength(), 32);
    for (const QLineEdit* password :
         {form.PPPoEPasswordEB, form.ISWANPPTPPasswordEB, form.ISWANL2TPPasswordEB,
          form.ISWANBigPondPasswordEB, form.ISWANTeliaPasswordEB}) {
        EXPECT_EQ(password->echoMode(), QLineEdit::Password) << password->objectName().toStdString();
    }
    EXPECT_FALSE(form.WLANCHCB->isEditable());
    EXPECT_EQ(form.WLANCHCB->count(), 0);
    for (QComboBox* list : {form.WLANCHCB, form.WLANSecurityCB}) {
        // The row height can only be asked for an entry that exists: for an invalid index the size
        // hint is empty and its height -1. One entry is therefore added for the measurement, and
        // the list is cleared afterwards.
        list->addItem(QStringLiteral("6"));
        const QModelIndex entry = list->model()->index(0, 0);
        EXPECT_EQ(list->view()->sizeHintForIndex(entry).height(), 19) << list->objectName().toStdString();
        list->clear();
    }
    // isHidden() looks at the control's own state. isVisible() would prove nothing here, since the
    // panel around the box is hidden too and makes it false for everything on it.
    EXPECT_TRUE(form.WLANKeyEB->isHidden());
    EXPECT_TRUE(form.ISWLANWEPKeyIB->isHidden());
    // Both of these pictures have a row of size 0, 0 in the table, which holds only while they
    // size themselves.
    EXPECT_TRUE(form.ISWLANWEPKeyIB->AutoSize() && form.ISWLANWEPKeyIB->Transparent());
    EXPECT_TRUE(form.KEYDescIB->AutoSize() && form.KEYDescIB->Transparent());
    EXPECT_TRUE(form.SSIDErrLbl->isHidden());
    EXPECT_TRUE(form.WLANKeyErrLbl->isHidden());
    // ISWANAllPL and ISWANOtherPL fill the same rectangle of the page, so a panel that started out
    // shown could cover the one meant to be seen.
    for (const QWidget* panel :
         {form.ISWANAllPL, form.ISWANStaticPL, form.ISWANPPPoEPL, form.ISWANOtherPL, form.ISWANPPTPPL,
          form.ISWANL2TPPL, form.ISWANBigPondPL, form.ISWANTeliaPL, form.ISWLANPL}) {
        EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
    }
    for (const TPictureControl* cross :
         {form.NetworkStatusISPErrIB, form.NetworkStatusWANErrIB, form.NetworkStatusLANErrIB}) {
        // The picture is expected to be loaded while the cross is still hidden. The crosses stand
        // at heights 290 to 314, inside NetworkStatusStep1ImgIB, which reaches from 220 to 355.
        EXPECT_TRUE(cross->isHidden());
        EXPECT_EQ(cross->Picture(), testsupport::DesignPicture(QStringLiteral("ErrCross")));
    }
    // A picture that is pressed like a button, so it has the same hand cursor as the Next button.
    EXPECT_EQ(form.NetworkStatusStep2ImgIB->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form.InstallDeviceNextBtnIB->cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
