// The input checks of the Internet Setting forms through the real window in the simulated home
// network: the marks beside wrong fields of each form, values too long to send, and the wireless
// form's rules per security choice.
#include "FormsJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using homenet::FormsJourney;
using testsupport::Click;
using testsupport::DesignPicture;
using testsupport::PickEntry;
using testsupport::Shows;
using testsupport::TypeInto;

// --- The connection type forms through the window.

class FormChecks : public FormsJourney {
protected:
    // Internet Setting step 2 with Static IP.
    void EnterStaticForm() {
        EnterInternetSetting();
        ChooseOnStepOne(Form().ISSelectStaticLbl);
        ASSERT_EQ(Session().InternetSettingStep, 2);
    }

    // After a refused Next: the step stays, all three buttons stay enabled, no message is shown.
    void ExpectRefused(int step) {
        EXPECT_EQ(Session().InternetSettingStep, step);
        EXPECT_EQ(Session().ErrorCode, ErrorId::EntryRefused);
        EXPECT_TRUE(Session().InternetSettingErrorPending);
        EXPECT_TRUE(Form().InternetSettingNextBtnIB->isEnabled());
        EXPECT_TRUE(Form().InternetSettingBackBtnIB->isEnabled());
        EXPECT_TRUE(Form().InternetSettingExitBtnIB->isEnabled());
        EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
    }
};

TEST_F(FormChecks, AddressRulesOnTheSecondDnsServer) {
    EnterStaticForm();
    TMainForm& form = Form();
    // The cases share one form, so an accepted one goes back to step 2 for the next. Four parts of
    // up to three digits can pass: "192.168.0" has a part too few, and the last part of
    // "192.168.100.1001" is a digit too long. An empty box is refused as well, so this field is
    // not optional.
    const struct {
        QString Typed;
        bool Passes;
        // The box's text after Next. Outer spaces are gone, while a wrong entry stays for the user
        // to correct, even the 16 characters of "192.168.100.1001".
        QString Shown;
    } cases[] = {
        {QStringLiteral("0.0.0.0"), true, QStringLiteral("0.0.0.0")},
        {QStringLiteral(" 192.168.0.1 "), true, QStringLiteral("192.168.0.1")},
        {QStringLiteral("255.255.255.255"), false, QStringLiteral("255.255.255.255")},
        {QStringLiteral("192.168.0"), false, QStringLiteral("192.168.0")},
        {QStringLiteral("192.168.0.1."), false, QStringLiteral("192.168.0.1.")},
        {QStringLiteral("192.168.100.1001"), false, QStringLiteral("192.168.100.1001")},
        {QString(), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TypeInto(form.StaticDNS2EB, c.Typed);
        Click(form.InternetSettingNextBtnIB);
        EXPECT_EQ(form.StaticDNS2EB->text(), c.Shown);
        if (c.Passes) {
            // Static IP passes from step 2 straight to step 4, since step 3 belongs to the
            // connection types behind ISSelectOtherLbl.
            EXPECT_EQ(Session().InternetSettingStep, 4);
            EXPECT_TRUE(AllMarks().empty());
            Click(form.InternetSettingBackBtnIB);
            ASSERT_EQ(Session().InternetSettingStep, 2);
        } else {
            ExpectRefused(2);
            // The fields of this panel lie 28 apart, starting at 100, so the fifth, StaticDNS2EB,
            // is marked at 100 + 4 * 28 = 212.
            EXPECT_EQ(MarkRows(form.ISWANStaticPL), std::vector<int>{212});
        }
    }
}

TEST_F(FormChecks, TrimmedAddressesStayTrimmedWhenAnotherFieldFails) {
    EnterStaticForm();
    TMainForm& form = Form();
    TypeInto(form.StaticIPEB, QStringLiteral("  203.0.113.2 "));
    TypeInto(form.StaticDNS2EB, QString());
    Click(form.InternetSettingNextBtnIB);
    ExpectRefused(2);
    // The trimmed text is written back for a field that passes even though the form as a whole is
    // refused.
    EXPECT_EQ(form.StaticIPEB->text(), QStringLiteral("203.0.113.2"));
    EXPECT_EQ(MarkRows(form.ISWANStaticPL), std::vector<int>{212});
}

struct WrongForm {
    const char* Name;
    // Pointers to members let the table be built before a form exists; the test applies them to
    // its own form with form.*wrong.Choice.
    TClickLabel* TMainForm::*Choice;
    // Null for the types offered on step 1 itself. The others need ISSelectOtherLbl first and then
    // this label on step 2.
    TClickLabel* TMainForm::*OtherChoice;
    std::function<void(TMainForm&)> Fill;
    QWidget* TMainForm::*Panel;
    // The expected rows of the marks in Panel, from top to bottom; a field left out of the list is
    // one that has to pass.
    std::vector<int> Rows;
};

void PrintTo(const WrongForm& value, std::ostream* os) {
    *os << value.Name;
}

class WrongForms : public FormChecks, public testing::WithParamInterface<WrongForm> {};

TEST_P(WrongForms, MarkEachWrongFieldAtItsRow) {
    const WrongForm& wrong = GetParam();
    TMainForm& form = Form();
    EnterInternetSetting();
    ChooseOnStepOne(form.*wrong.Choice);
    int step = 2;
    // The second choice adds a step: its list is step 2, and the form to fill opens as step 3.
    if (wrong.OtherChoice != nullptr) {
        Click(form.*wrong.OtherChoice);
        Click(form.InternetSettingNextBtnIB);
        step = 3;
    }
    ASSERT_EQ(Session().InternetSettingStep, step);
    wrong.Fill(form);
    Click(form.InternetSettingNextBtnIB);

    ExpectRefused(step);
    EXPECT_EQ(MarkRows(form.*wrong.Panel), wrong.Rows);
    // MarkRows looks at one panel; the total shows that no mark was left on another.
    EXPECT_EQ(AllMarks().size(), wrong.Rows.size());
    for (const TPictureControl* mark : AllMarks()) {
        EXPECT_EQ(mark->x(), 0);
        EXPECT_EQ(mark->size(), QSize(12, 12));
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->Picture(), DesignPicture(QStringLiteral("INPUTERRMARK")));
    }

    // A second refused Next shows the marks once, not twice.
    Click(form.InternetSettingNextBtnIB);
    EXPECT_EQ(MarkRows(form.*wrong.Panel), wrong.Rows);
    // Back removes them.
    Click(form.InternetSettingBackBtnIB);
    EXPECT_TRUE(AllMarks().empty());
}

// The rows of a form lie 28 apart. L2tp, with six fields, starts at 85 instead of 100, so its last
// mark is at 85 + 5 * 28 = 225.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, WrongForms,
    testing::Values(WrongForm{"StaticIp",
                              &TMainForm::ISSelectStaticLbl,
                              nullptr,
                              [](TMainForm& f) {
                                  f.StaticIPEB->setText(QStringLiteral("10.0.0"));
                                  f.StaticMaskEB->setText(QStringLiteral("255.255.255.255"));
                                  f.StaticGatewayEB->setText(QStringLiteral("gateway"));
                                  f.StaticDNS1EB->setText(QString());
                                  f.StaticDNS2EB->setText(QStringLiteral("203.0.113.53."));
                              },
                              &TMainForm::ISWANStaticPL,
                              {100, 128, 156, 184, 212}},
                    WrongForm{"Pppoe",
                              &TMainForm::ISSelectPPPoELbl,
                              nullptr,
                              [](TMainForm& f) {
                                  f.PPPoEUsernameEB->setText(QString());
                                  f.PPPoEPasswordEB->setText(QStringLiteral("p\u00e4sswort"));
                                  // The service name is optional: left empty it gets no mark,
                                  // which is why two rows are expected for three boxes.
                                  f.ISWANPPPoEServiceEB->setText(QString());
                              },
                              &TMainForm::ISWANPPPoEPL,
                              {100, 128}},
                    WrongForm{"Pptp",
                              &TMainForm::ISSelectOtherLbl,
                              &TMainForm::ISSelectPPTPLbl,
                              [](TMainForm& f) {
                                  f.ISWANPPTPIPEB->setText(QStringLiteral("1.2.3"));
                                  f.ISWANPPTPMaskEB->setText(QString());
                                  // PPTP takes no host name for its server, unlike L2TP, where
                                  // "lns.example.net" passes.
                                  f.ISWANPPTPServerIPEB->setText(QStringLiteral("pptp.example"));
                                  f.ISWANPPTPAccountEB->setText(QString());
                                  // A tab is refused although a plain space is allowed, as "pass
                                  // word" shows for L2TP.
                                  f.ISWANPPTPPasswordEB->setText(QStringLiteral("tab\there"));
                              },
                              &TMainForm::ISWANPPTPPL,
                              {100, 128, 156, 184, 212}},
                    WrongForm{"L2tp",
                              &TMainForm::ISSelectOtherLbl,
                              &TMainForm::ISSelectL2TPLbl,
                              [](TMainForm& f) {
                                  // With the static choice the address, mask and gateway are
                                  // checked too, giving six marks. Without this click they would
                                  // not count, and three would be left.
                                  Click(f.ISWANL2TPStaticIPLbl);
                                  f.ISWANL2TPIPEB->setText(QString());
                                  f.ISWANL2TPMaskEB->setText(QStringLiteral("255.255.0"));
                                  f.ISWANL2TPGatewayEB->setText(QStringLiteral("1.2.3.4.5"));
                                  f.ISWANL2TPServerIPEB->setText(QStringLiteral("   "));
                                  f.ISWANL2TPAccountEB->setText(QString());
                                  f.ISWANL2TPPasswordEB->setText(QString());
                              },
                              &TMainForm::ISWANL2TPPL,
                              {85, 113, 141, 169, 197, 225}},
                    WrongForm{"BigPond",
                              &TMainForm::ISSelectOtherLbl,
                              &TMainForm::ISSelectBigPondLbl,
                              [](TMainForm& f) {
                                  f.ISWANBigPondAccountEB->setText(QString());
                                  f.ISWANBigPondPasswordEB->setText(QString());
                                  f.ISWANBigPondServerEB->setText(QStringLiteral("s\u00e9rver"));
                              },
                              &TMainForm::ISWANBigPondPL,
                              {100, 128, 156}},
                    WrongForm{"Telia",
                              &TMainForm::ISSelectOtherLbl,
                              &TMainForm::ISSelectTeliaLbl,
                              [](TMainForm& f) {
                                  f.ISWANTeliaUsernameEB->setText(QString());
                                  f.ISWANTeliaPasswordEB->setText(QString());
                              },
                              &TMainForm::ISWANTeliaPL,
                              {100, 128}}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST_F(FormChecks, L2tpServerNamePassesTrimmedAndTheDynamicAddressesPass) {
    TMainForm& form = Form();
    EnterInternetSetting();
    ChooseOnStepOne(form.ISSelectOtherLbl);
    Click(form.ISSelectL2TPLbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 3);
    // Just the server and the login are filled in: the address boxes do not hold the form back
    // while the addresses are dynamic.
    form.ISWANL2TPServerIPEB->setText(QStringLiteral("  lns.example.net "));
    form.ISWANL2TPAccountEB->setText(QStringLiteral("someone"));
    form.ISWANL2TPPasswordEB->setText(QStringLiteral("pass word"));
    Click(form.InternetSettingNextBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 4);
    EXPECT_EQ(form.ISWANL2TPServerIPEB->text(), QStringLiteral("lns.example.net"));
}

// Values whose command would not fit are refused with a mark at the box to shorten; nothing is cut
// and nothing reaches the router.
TEST_F(FormChecks, ValuesTooLongToSendAreMarkedNotCut) {
    TMainForm& form = Form();
    EnterInternetSetting();
    ChooseOnStepOne(form.ISSelectPPPoELbl);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    // Counted at three characters an escape, as in percent-encoding: 50 "&" make 150 characters,
    // too many for one value. 100 "u" and 40 "=" make 100 and 120, each short enough but too many
    // together, and the password at row 128 is the longer one.
    const struct {
        const char* Name;
        QString User, Password;
        int Row;
    } cases[] = {
        // Its escapes alone make the user name longer than a value may be.
        {"escapes", QString(50, u'&'), QStringLiteral("pass"), 100},
        // Each value fits, the whole command does not: the longest encoded value is to be shortened.
        {"command", QString(100, u'u'), QString(40, u'='), 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form.PPPoEUsernameEB->setText(c.User);
        form.PPPoEPasswordEB->setText(c.Password);
        Click(form.InternetSettingNextBtnIB);
        ExpectRefused(2);
        EXPECT_EQ(MarkRows(form.ISWANPPPoEPL), std::vector<int>{c.Row});
        EXPECT_EQ(form.PPPoEUsernameEB->text(), c.User);
        EXPECT_EQ(form.PPPoEPasswordEB->text(), c.Password);
    }
    // The check comes before the sending, so a refused Next must leave the router without a
    // request.
    EXPECT_EQ(RequestsFor(QStringLiteral("/cgi-bin/prim")), 0);

    // Shortened, it passes.
    form.PPPoEUsernameEB->setText(QString(90, u'u'));
    // 90 and 60 encoded characters, 150 together, now fit into the command.
    form.PPPoEPasswordEB->setText(QString(20, u'='));
    Click(form.InternetSettingNextBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 4);
}

// --- The wireless form.

class WirelessChecks : public FormsJourney {
protected:
    void SetUp() override {
        FormsJourney::SetUp();
        ASSERT_NO_FATAL_FAILURE(EnterWirelessStep());
    }
    // Leaves step 5 again for step 4, where the list starts over at its first entry.
    void BackToWirelessStep() {
        ASSERT_EQ(Session().InternetSettingStep, 5);
        Click(Form().InternetSettingBackBtnIB);
        ASSERT_EQ(Session().InternetSettingStep, 4);
    }
};

TEST_F(WirelessChecks, RulesPerSecurityChoice) {
    TMainForm& form = Form();
    // The name needs at least one character, a space being enough, and 32 are accepted; a control
    // character is refused. A WEP key has exactly five characters, a WPA key 8 to 63, and without
    // security the key is ignored. The umlaut row has five characters, so there it is the
    // character that fails, not the length.
    const struct {
        const char* Name;
        // The index in WLANSecurityCB: 0 is no security, 1 WEP, 2 WPA-PSK.
        int Choice;
        QString Ssid, Key;
        // 55 is the row of the name, 215 that of the key.
        std::vector<int> Rows;
        const char* Description; // KEYDescIB afterwards; null when empty
    } cases[] = {
        {"no security", 0, QStringLiteral("orvane"), QStringLiteral("anything"), {}, nullptr},
        {"empty name", 0, QString(), QString(), {55}, nullptr},
        {"blank name", 0, QStringLiteral(" "), QString(), {}, nullptr},
        {"name of 32", 0, QString(32, u'n'), QString(), {}, nullptr},
        {"name with a control character", 0, QStringLiteral("home\tnet"), QString(), {55}, nullptr},
        {"WEP key of 5", 1, QStringLiteral("orvane"), QStringLiteral("abcde"), {}, "WEPKEYDESC"},
        {"WEP key of 4", 1, QStringLiteral("orvane"), QStringLiteral("abcd"), {215}, "WEPKEYDESCERR"},
        {"WEP key of 6", 1, QStringLiteral("orvane"), QStringLiteral("abcdef"), {215}, "WEPKEYDESCERR"},
        {"WEP key and name wrong", 1, QString(), QStringLiteral("\u00e4bcde"), {55, 215}, "WEPKEYDESCERR"},
        {"WPA key of 7", 2, QStringLiteral("orvane"), QString(7, u'w'), {215}, "WPAKEYDESCERR"},
        {"WPA key of 8", 2, QStringLiteral("orvane"), QString(8, u'w'), {}, "WPAKEYDESC"},
        {"WPA key of 63", 2, QStringLiteral("orvane"), QString(63, u'w'), {}, "WPAKEYDESC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form.WLANSSIDEB->setText(c.Ssid);
        // Typed under WPA-PSK, whose limit admits every key here, then the row's choice is picked.
        PickEntry(form.WLANSecurityCB, 2);
        form.WLANKeyEB->setText(c.Key);
        // Guards the case itself: had the box cut the key, the rule would be tested on another
        // value.
        ASSERT_EQ(form.WLANKeyEB->text(), c.Key);
        PickEntry(form.WLANSecurityCB, c.Choice);
        Click(form.InternetSettingNextBtnIB);

        EXPECT_EQ(MarkRows(form.ISWLANPL), c.Rows);
        if (c.Description != nullptr) {
            // The description follows the key: its plain picture after a good key, the ERR one
            // after a wrong key.
            EXPECT_TRUE(Shows(form.KEYDescIB, QLatin1StringView(c.Description)));
        } else {
            EXPECT_TRUE(form.KEYDescIB->Picture().isNull());
        }
        // Wrong entries are told by the marks only.
        EXPECT_FALSE(form.SSIDErrLbl->isVisible());
        EXPECT_FALSE(form.WLANKeyErrLbl->isVisible());
        EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
        // An accepted row has moved on to step 5 and must come back; a refused one stays, and the
        // next PickEntry removes its marks.
        if (c.Rows.empty()) {
            EXPECT_EQ(Session().InternetSettingStep, 5);
            BackToWirelessStep();
        } else {
            EXPECT_EQ(Session().InternetSettingStep, 4);
            EXPECT_EQ(Session().ErrorCode, ErrorId::EntryRefused);
        }
    }
}

TEST_F(WirelessChecks, PickingASecurityEntryRemovesEveryMark) {
    TMainForm& form = Form();
    // The first round picks the entry that is selected already.
    for (const int choice : {1, 0, 2}) {
        SCOPED_TRACE(choice);
        form.WLANSSIDEB->clear();
        // WEP is picked first so that "ab" is too short and, in the first round, choice 1 picks
        // the same entry again.
        PickEntry(form.WLANSecurityCB, 1);
        form.WLANKeyEB->setText(QStringLiteral("ab"));
        Click(form.InternetSettingNextBtnIB);
        ASSERT_EQ(MarkRows(form.ISWLANPL), (std::vector<int>{55, 215}));
        PickEntry(form.WLANSecurityCB, choice);
        // The marks have to go even when the index does not change, so the removal cannot hang on
        // QComboBox::currentIndexChanged, which stays silent then.
        EXPECT_TRUE(AllMarks().empty());
    }
}

TEST_F(WirelessChecks, AKeyLongerThanTheNewChoiceAllowsStaysAndFails) {
    TMainForm& form = Form();
    PickEntry(form.WLANSecurityCB, 2);
    TypeInto(form.WLANKeyEB, QStringLiteral("twelve chars"));
    PickEntry(form.WLANSecurityCB, 1);
    // QLineEdit::setMaxLength would cut the text to "twelv" at once. Here the key has to stay
    // whole, so the limit may not be applied to a longer text that way.
    EXPECT_EQ(form.WLANKeyEB->text(), QStringLiteral("twelve chars"));
    // The limit stops further typing only.
    QTest::keyClicks(form.WLANKeyEB, QStringLiteral("xy"));
    EXPECT_EQ(form.WLANKeyEB->text(), QStringLiteral("twelve chars"));
    Click(form.InternetSettingNextBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 4);
    EXPECT_EQ(MarkRows(form.ISWLANPL), std::vector<int>{215});
    EXPECT_TRUE(Shows(form.KEYDescIB, QStringLiteral("WEPKEYDESCERR")));

    // Shortened below the limit, typing stops at five characters.
    form.WLANKeyEB->setFocus();
    // The cursor goes to the end without a selection, so one Backspace removes one character.
    form.WLANKeyEB->end(false);
    // Nine of the twelve characters go and leave "twe"; of "abcdef" two more fit, which gives
    // "tweab".
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(form.WLANKeyEB, Qt::Key_Backspace);
    }
    QTest::keyClicks(form.WLANKeyEB, QStringLiteral("abcdef"));
    EXPECT_EQ(form.WLANKeyEB->text(), QStringLiteral("tweab"));
    Click(form.InternetSettingNextBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 5);
}

TEST_F(WirelessChecks, ANameOrKeyTooLongToSendIsMarked) {
    TMainForm& form = Form();
    // All three keep to the rules for name and key length, so it is the encoded size that fails.
    // At three characters an escape, 63 "&" make a key of 189; a name of 96 is longer than a key
    // of 63; the same name is shorter than a key of 120. The mark goes to the longer one.
    const struct {
        const char* Name;
        QString Ssid, Key;
        int Row;
    } cases[] = {
        {"key escapes", QStringLiteral("orvane"), QString(63, u'&'), 215},
        {"longest is the name", QString(32, u'&'), QString(63, u'k'), 55},
        {"longest is the key", QString(32, u'&'), QString(40, u'#'), 215},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        form.WLANSSIDEB->setText(c.Ssid);
        // WPA-PSK is picked first, since its limit lets a key of 63 characters into the box.
        PickEntry(form.WLANSecurityCB, 2);
        form.WLANKeyEB->setText(c.Key);
        Click(form.InternetSettingNextBtnIB);
        EXPECT_EQ(Session().InternetSettingStep, 4);
        EXPECT_EQ(MarkRows(form.ISWLANPL), std::vector<int>{c.Row});
        // Being refused must not cost the user any text: both boxes keep what was entered.
        EXPECT_EQ(form.WLANKeyEB->text(), c.Key);
        EXPECT_EQ(form.WLANSSIDEB->text(), c.Ssid);
    }
    EXPECT_EQ(RequestsFor(QStringLiteral("/cgi-bin/wlap")), 0);
}

} // namespace
