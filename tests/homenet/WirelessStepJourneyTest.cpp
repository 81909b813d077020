// Internet Setting step 4 through the real window in the simulated home network: the form on entry,
// the channels the router offers, the key controls of each security choice, and what stays when the
// step is entered again.
#include "FormsJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "router/RouterCommandText.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using homenet::FormsJourney;
using testsupport::Click;
using testsupport::PickEntry;
using testsupport::Shows;
using testsupport::TypeInto;

QStringList Entries(const QComboBox& list) {
    QStringList entries;
    for (int i = 0; i < list.count(); ++i) {
        entries.append(list.itemText(i));
    }
    return entries;
}

// Both ends belong to the list: Channels(6, 11) gives the six texts "6" to "11". A first above
// last gives an empty list.
QStringList Channels(int first, int last) {
    QStringList channels;
    for (int channel = first; channel <= last; ++channel) {
        channels.append(QString::number(channel));
    }
    return channels;
}

// One row of the table: a hexadecimal mask for the simulated router and what the channel list must
// then hold. The rows read the lowest bit as channel 1, so 7E0, with bits 5 to 10 set, stands for
// channels 6 to 11, and 1F, with bits 0 to 4, for channels 1 to 5.
struct ChannelMask {
    const char* Mask;
    QStringList Channels;
    QString Selected; // empty: no entry selected
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChannelMask. Without it a failing row would be printed as raw bytes.
void PrintTo(const ChannelMask& value, std::ostream* os) {
    *os << "mask " << value.Mask;
}

class ChannelList : public FormsJourney, public testing::WithParamInterface<ChannelMask> {};

TEST_P(ChannelList, FirstEntryShowsTheFormWithTheChannelsTheRouterOffers) {
    const ChannelMask& mask = GetParam();
    // The scenario has to be in place before the step is entered, because the list is asked for on
    // the first entry and then kept.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("channels ") + QLatin1StringView(mask.Mask)}));
    EnterWirelessStep();
    TMainForm& form = Form();

    EXPECT_EQ(Entries(*form.WLANCHCB), mask.Channels);
    EXPECT_EQ(form.WLANCHCB->currentText(), mask.Selected);
    // The index tells "nothing selected" apart from an entry that is selected. For mask 1F the
    // list ends at 5, channel 6 is not in it, and the index must be below zero.
    EXPECT_EQ(form.WLANCHCB->currentIndex() < 0, mask.Selected.isEmpty());

    EXPECT_TRUE(form.ISWLANPL->isVisible());
    EXPECT_TRUE(Shows(form.ISWLANPLBGIB, QStringLiteral("ISWLANPL")));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP3MSG")));
    EXPECT_EQ(form.WLANSSIDEB->text(), QStringLiteral("orvane"));
    EXPECT_EQ(Entries(*form.WLANSecurityCB),
              (QStringList{QStringLiteral("Disable"), QStringLiteral("64 Bit"), QStringLiteral("WPA-PSK")}));
    EXPECT_EQ(form.WLANSecurityCB->currentIndex(), 0);
    EXPECT_FALSE(form.WLANKeyEB->isVisible());
    EXPECT_FALSE(form.ISWLANWEPKeyIB->isVisible());
    EXPECT_TRUE(form.KEYDescIB->Picture().isNull());
    EXPECT_FALSE(form.SSIDErrLbl->isVisible());
    EXPECT_FALSE(form.WLANKeyErrLbl->isVisible());
    // An answer without usable channels is no error.
    EXPECT_TRUE(form.InternetSettingNextBtnIB->isEnabled());
    // The list must come from a single request, so filling the form may not ask the router twice.
    EXPECT_EQ(RequestsFor(QStringLiteral("/sysinfo.htm")), 1);
}

// Channel 6 is selected wherever the list has it, also when the list starts there (7E0). Mask 0
// offers nothing and gives the same 1 to 13 as 1FFF. The mask becomes part of the test's name,
// e.g. Mask7E0, so each mask may stand here only once and must consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Masks, ChannelList,
                         testing::Values(ChannelMask{"1FFF", Channels(1, 13), QStringLiteral("6")},
                                         ChannelMask{"7FF", Channels(1, 11), QStringLiteral("6")},
                                         ChannelMask{"3FFF", Channels(1, 14), QStringLiteral("6")},
                                         ChannelMask{"1F", Channels(1, 5), QString()},
                                         ChannelMask{"7E0", Channels(6, 11), QStringLiteral("6")},
                                         ChannelMask{"0", Channels(1, 13), QStringLiteral("6")}),
                         [](const auto& row) { return std::string("Mask") + row.param.Mask; });

class WirelessStep : public FormsJourney {};

TEST_F(WirelessStep, RouterThatDoesNotAnswerGivesChannelsOneToThirteenWithNextDisabledForThisVisit) {
    // The answer is held back for longer than the wizard waits, so the step has to open with its
    // substitute list.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault delay=3000 @/sysinfo.htm")}));
    EnterWirelessStep();
    TMainForm& form = Form();
    EXPECT_EQ(Entries(*form.WLANCHCB), Channels(1, 13));
    EXPECT_EQ(form.WLANCHCB->currentText(), QStringLiteral("6"));
    EXPECT_FALSE(form.InternetSettingNextBtnIB->isEnabled());
    EXPECT_TRUE(form.InternetSettingBackBtnIB->isEnabled());
    // The failure is recorded in the session and blocks Next, but no message dialog may open for
    // it.
    EXPECT_EQ(Session().ErrorCode, ErrorId::SettingsNotTaken);
    EXPECT_TRUE(Session().InternetSettingErrorPending);
    EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
    // The log is polled until the request is in it, before the scenario changes, so that the later
    // count of 1 can only mean that no second request came.
    ASSERT_TRUE(testsupport::WaitUntil([this] { return RequestsFor(QStringLiteral("/sysinfo.htm")) == 1; }));

    // Entered again the list is there: the router, answering now, is not asked, and Next is enabled.
    ASSERT_TRUE(net_.SetRouterScenario({}));
    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 1);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 4);
    EXPECT_TRUE(form.InternetSettingNextBtnIB->isEnabled());
    EXPECT_EQ(Entries(*form.WLANCHCB), Channels(1, 13));
    // A second request would need a moment to reach the log. Without this pause the count below
    // could be read too early and pass by mistake.
    QTest::qWait(300);
    EXPECT_EQ(RequestsFor(QStringLiteral("/sysinfo.htm")), 1);
}

TEST_F(WirelessStep, EnteringTheStepAgainKeepsTheChannelsAndTheChosenOne) {
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("channels 7FF")}));
    EnterWirelessStep();
    TMainForm& form = Form();
    // Entries count from 0: in the list 1 to 11, index 10 is channel 11.
    PickEntry(form.WLANCHCB, 10);
    ASSERT_EQ(form.WLANCHCB->currentText(), QStringLiteral("11"));
    form.WLANSSIDEB->setText(QStringLiteral("home"));
    // From now on the router would offer 13 channels, so asking again would show in the entries as
    // well as in the number of requests.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("channels 1FFF")}));

    // The step is entered again from both sides: first back from step 5, then forward from step 1.
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 5);
    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 4);
    EXPECT_EQ(form.WLANCHCB->currentText(), QStringLiteral("11"));

    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 1);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 4);
    EXPECT_EQ(Entries(*form.WLANCHCB), Channels(1, 11));
    EXPECT_EQ(form.WLANCHCB->currentText(), QStringLiteral("11"));
    EXPECT_EQ(form.WLANSSIDEB->text(), QStringLiteral("home"));
    EXPECT_EQ(RequestsFor(QStringLiteral("/sysinfo.htm")), 1);
}

TEST_F(WirelessStep, EachSecurityChoiceSetsTheKeyControls) {
    EnterWirelessStep();
    TMainForm& form = Form();
    // The rows run on one form, each starting from what the row before left, so their order is
    // part of the test. Choice 0 comes once after 63 and once after 5 to show that it keeps either
    // limit rather than setting one of its own.
    const struct {
        int Choice;
        bool KeyShown;
        const char* Caption;
        int Limit;
        const char* Description; // null: emptied
    } cases[] = {
        {1, true, "WEPKEY", 5, "WEPKEYDESC"},
        {2, true, "WPAKEY", 63, "WPAKEYDESC"},
        // No security hides the key and leaves the limit as it was.
        {0, false, "WPAKEY", 63, nullptr},
        {1, true, "WEPKEY", 5, "WEPKEYDESC"},
        {0, false, "WEPKEY", 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Choice);
        PickEntry(form.WLANSecurityCB, c.Choice);
        EXPECT_EQ(form.WLANKeyEB->isVisible(), c.KeyShown);
        EXPECT_EQ(form.ISWLANWEPKeyIB->isVisible(), c.KeyShown);
        // The caption is compared in the hidden rows too: choice 0 keeps the picture of the choice
        // before it.
        EXPECT_TRUE(Shows(form.ISWLANWEPKeyIB, QLatin1StringView(c.Caption)));
        EXPECT_EQ(form.WLANKeyEB->maxLength(), c.Limit);
        if (c.Description != nullptr) {
            EXPECT_TRUE(Shows(form.KEYDescIB, QLatin1StringView(c.Description)));
        } else {
            EXPECT_TRUE(form.KEYDescIB->Picture().isNull());
        }
    }
}

TEST_F(WirelessStep, BackFromStepFiveShowsNoSecurityAsNoSecurityWillBeSent) {
    EnterWirelessStep();
    TMainForm& form = Form();
    PickEntry(form.WLANSecurityCB, 2);
    TypeInto(form.WLANKeyEB, QStringLiteral("passphrase1"));
    // Makes sure that security was really chosen before, otherwise the index 0 expected after Back
    // would prove nothing.
    ASSERT_EQ(form.WirelessFormTexts().SecurityIndex, 2);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 5);
    EXPECT_TRUE(Shows(form.InternetSettingP4Desc1IB, QStringLiteral("ISP4MSG1")));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP4MSG")));
    EXPECT_FALSE(form.ISWLANPL->isVisible());

    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 4);
    EXPECT_FALSE(form.InternetSettingP4Desc1IB->isVisible());
    EXPECT_EQ(form.WLANSecurityCB->currentIndex(), 0);
    EXPECT_FALSE(form.WLANKeyEB->isVisible());
    EXPECT_FALSE(form.ISWLANWEPKeyIB->isVisible());
    EXPECT_TRUE(form.KEYDescIB->Picture().isNull());
    // Only the choice is reset. The typed key stays in its hidden box, so the command below has to
    // leave it out because of the index, not because the box is empty.
    EXPECT_EQ(form.WLANKeyEB->text(), QStringLiteral("passphrase1"));
    const WirelessSettingsForm sent = form.WirelessFormTexts();
    EXPECT_EQ(sent.SecurityIndex, 0);
    const RouterCommand command = BuildWirelessCommand(Session().RouterUrl, sent);
    ASSERT_TRUE(command.Built);
    // The comparison is with the end of the text, so no key field can follow CS=0.
    EXPECT_TRUE(command.Text.ends_with("&ZC=6&CS=0")) << command.Text;
}

} // namespace
