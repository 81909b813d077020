// The input checks of the Internet Setting forms: the text rules, the marks beside wrong fields of
// each form, values too long to send, and the wireless form's rules per security choice.
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "gui/FormsFixture.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/InputErrorMarks.h"
#include "wizard/InputRules.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using formstest::FormsTest;
using testsupport::Click;
using testsupport::DesignPicture;
using testsupport::Shows;

// --- The text rules on an edit box.

TEST(TextRules, PrintableTextsAndTheirLengths) {
    // The lengths sit on both sides of each limit: 4, 5 and 6 characters for the exact length, 7,
    // 8, 63 and 64 for the range. The texts with an umlaut, a tab or a DEL character fail all four
    // rules, even where their length would do, as with the six characters of "abc" plus DEL or the
    // eleven of the last row.
    const struct {
        QString text;
        // An empty text is the one case where the first two differ: it is not printable text, but
        // it is a valid optional one. Spaces count as printable, so a lone blank passes both.
        bool printable, optional, ofLength5, inRange8To63;
    } cases[] = {
        {QString(), false, true, false, false},
        {QStringLiteral(" "), true, true, false, false},
        {QStringLiteral("     "), true, true, true, false},
        {QStringLiteral("abcde"), true, true, true, false},
        {QStringLiteral("abcd"), true, true, false, false},
        {QStringLiteral("abcdef"), true, true, false, false},
        {QStringLiteral("~!@#$"), true, true, true, false},
        {QStringLiteral("p\u00e4ssw"), false, false, false, false},
        {QStringLiteral("ab\tcd"), false, false, false, false},
        {QStringLiteral("abc\u007f"), false, false, false, false},
        {QStringLiteral("abcdefg"), true, true, false, false},
        {QStringLiteral("abcdefgh"), true, true, false, true},
        {QString(63, u'k'), true, true, false, true},
        {QString(64, u'k'), true, true, false, false},
        {QStringLiteral("pass phr\u00e4se"), false, false, false, false},
    };
    QLineEdit box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        box.setText(c.text);
        // All four rules read the same box one after another, and the text is compared after the
        // last, so a change made by any of them would be noticed.
        EXPECT_EQ(IsPrintableText(&box), c.printable);
        EXPECT_EQ(IsOptionalText(&box), c.optional);
        EXPECT_EQ(IsTextOfLength(&box, 5), c.ofLength5);
        EXPECT_EQ(IsTextLengthInRange(&box, 8, 63), c.inRange8To63);
        // Only the address rules trim.
        EXPECT_EQ(box.text(), c.text);
    }
}

TEST(TextRules, AddressesAndHostNames) {
    // 59 letters and ".net" make 63 characters, the longest name that passes; the last row adds
    // one more and is refused.
    const QString host63 = QString(59, u'h') + QStringLiteral(".net");
    const struct {
        QString typed;
        bool address;
        bool addressOrHost;
        // For a refused text the test compares with what was typed instead, so this value counts
        // in the passing rows.
        QString after; // the box's text after either rule
    } cases[] = {
        {QStringLiteral("0.0.0.0"), true, true, QStringLiteral("0.0.0.0")},
        {QStringLiteral("192.168.0.1"), true, true, QStringLiteral("192.168.0.1")},
        {QStringLiteral(" 192.168.0.1 "), true, true, QStringLiteral("192.168.0.1")},
        {QStringLiteral("\t10.0.0.1\r\n"), true, true, QStringLiteral("10.0.0.1")},
        {QStringLiteral("255.255.255.255"), false, false, QStringLiteral("255.255.255.255")},
        {QStringLiteral("255.255.255.254"), true, true, QStringLiteral("255.255.255.254")},
        {QStringLiteral("192.168.0"), false, false, QStringLiteral("192.168.0")},
        {QStringLiteral("192.168.0.1."), false, false, QStringLiteral("192.168.0.1.")},
        {QStringLiteral("192.168.100.1001"), false, false, QStringLiteral("192.168.100.1001")},
        {QStringLiteral(" 192.168.100.10 0"), false, false, QStringLiteral(" 192.168.100.10 0")},
        {QStringLiteral("256.1.1.1"), false, false, QStringLiteral("256.1.1.1")},
        {QStringLiteral("3232235521"), false, false, QStringLiteral("3232235521")},
        // Sent to the router as typed: no forms that other parsers read otherwise, nothing after it.
        {QStringLiteral("010.0.0.1"), false, false, QStringLiteral("010.0.0.1")},
        {QStringLiteral("0x7f.0.0.1"), false, false, QStringLiteral("0x7f.0.0.1")},
        {QStringLiteral("1.2.3.4 5"), false, false, QStringLiteral("1.2.3.4 5")},
        {QStringLiteral("1.2.3.4&WG=1"), false, false, QStringLiteral("1.2.3.4&WG=1")},
        {QString(), false, false, QString()},
        {QStringLiteral("   "), false, false, QStringLiteral("   ")},
        {QStringLiteral("l2tp.example.net"), false, true, QStringLiteral("l2tp.example.net")},
        {QStringLiteral("  vpn-1.example  "), false, true, QStringLiteral("vpn-1.example")},
        {QStringLiteral("vpn server"), false, false, QStringLiteral("vpn server")},
        {QStringLiteral("vpn.example&x=1"), false, false, QStringLiteral("vpn.example&x=1")},
        {QStringLiteral("-vpn.example"), false, false, QStringLiteral("-vpn.example")},
        {QStringLiteral("vpn..example"), false, false, QStringLiteral("vpn..example")},
        {QStringLiteral("vpn\u00e9.example"), false, false, QStringLiteral("vpn\u00e9.example")},
        {host63, false, true, host63},
        {host63 + u'x', false, false, host63 + u'x'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each rule gets a box of its own, because a rule that passes writes the trimmed text back
        // and the second would no longer see the blanks.
        QLineEdit addressBox(c.typed);
        EXPECT_EQ(IsIPv4AddressText(&addressBox), c.address);
        // The box is rewritten on success alone. "  vpn-1.example  " shows both sides: the address
        // rule refuses it and leaves the blanks, the server rule accepts it and trims them.
        EXPECT_EQ(addressBox.text(), c.address ? c.after : c.typed);
        QLineEdit serverBox(c.typed);
        EXPECT_EQ(IsAddressOrHostText(&serverBox), c.addressOrHost);
        EXPECT_EQ(serverBox.text(), c.addressOrHost ? c.after : c.typed);
    }
}

// --- The marks themselves.

TEST(InputErrorMarks, AtMostTenAreShownAndAClearRemovesThemAll) {
    // Declared before the marks, so it is destroyed after them.
    QWidget panel;
    TInputErrorMarks marks;
    for (int i = 0; i < 12; ++i) {
        // The tops run from 0 to 110 in steps of 10, so the geometry tells which marks were
        // dropped: the ones at 100 and 110, beyond the limit of ten.
        marks.Add(&panel, 0, 10 * i);
    }
    EXPECT_EQ(marks.Count(), 10);
    const QList<TPictureControl*> shown =
        panel.findChildren<TPictureControl*>(QStringLiteral("InputErrorMark"));
    ASSERT_EQ(shown.size(), 10);
    // The tenth mark was added with i = 9, hence the top of 90. A set that dropped its oldest
    // marks instead would end at 110.
    EXPECT_EQ(shown.back()->geometry(), QRect(0, 90, 12, 12));
    EXPECT_EQ(shown.back()->Picture(), DesignPicture(QStringLiteral("INPUTERRMARK")));
    EXPECT_TRUE(shown.back()->Transparent());
    marks.Clear();
    EXPECT_EQ(marks.Count(), 0);
    // Checked without running the event loop in between, so the marks have to leave the panel
    // within Clear itself.
    EXPECT_TRUE(panel.findChildren<TPictureControl*>().isEmpty());

    // Marks of a panel that is gone are simply forgotten.
    auto* gone = new QWidget;
    // A mark is a child of its panel, so deleting the panel deletes the mark behind the set's
    // back. Clear must not touch it again, and the second mark, on a living panel, shows that it
    // still goes on to remove the rest.
    marks.Add(gone, 0, 5);
    marks.Add(&panel, 0, 5);
    delete gone;
    marks.Clear();
    EXPECT_EQ(marks.Count(), 0);
    EXPECT_TRUE(panel.findChildren<TPictureControl*>().isEmpty());
}

// --- The connection type forms through the window.

class FormChecks : public FormsTest {
protected:
    // Internet Setting step 2 with Static IP.
    void EnterStaticForm() {
        EnterInternetSetting();
        ChooseOnStepOne(Form().ISSelectStaticLbl);
        ASSERT_EQ(Session().InternetSettingStep, 2);
    }

    // After a refused Next: the step stays, all three buttons stay enabled, no message is shown.
    void ExpectRefused(int step) {
        // Plain expectations, not assertions, so that one refusal reports everything that is wrong
        // with the state at once.
        EXPECT_EQ(Session().InternetSettingStep, step);
        EXPECT_EQ(Session().ErrorCode, 11000);
        // The error is recorded in the session although no message window opens; the marks beside
        // the fields are what the user sees.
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
    // The other four boxes keep their initial text, which has to pass, so the result of each row
    // depends on this box alone.
    const struct {
        QString typed;
        bool passes;
        QString shown;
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
        SCOPED_TRACE(c.typed.toStdString());
        // Typing replaces the previous row's text, which a refused Next leaves in the box.
        Type(form.StaticDNS2EB, c.typed);
        Click(form.InternetSettingNextBtnIB);
        EXPECT_EQ(form.StaticDNS2EB->text(), c.shown);
        if (c.passes) {
            EXPECT_EQ(Session().InternetSettingStep, 4);
            EXPECT_TRUE(AllMarks().empty());
            // A passing row has moved on to step 4, so it has to come back for the next row to
            // find the box; a refused one is still on step 2.
            Click(form.InternetSettingBackBtnIB);
            ASSERT_EQ(Session().InternetSettingStep, 2);
        } else {
            ExpectRefused(2);
            // 212 is the row of the second DNS server. Several refused rows follow one another, so
            // a single entry here also means that marks of the previous attempt are gone.
            EXPECT_EQ(MarkRows(form.ISWANStaticPL), std::vector<int>{212});
        }
    }
}

// The first field passes and is trimmed before the last one fails. The refusal must not bring back
// the blanks, and the trimmed field must not be marked.
TEST_F(FormChecks, TrimmedAddressesStayTrimmedWhenAnotherFieldFails) {
    EnterStaticForm();
    TMainForm& form = Form();
    Type(form.StaticIPEB, QStringLiteral("  10.0.0.2 "));
    Type(form.StaticDNS2EB, QString());
    Click(form.InternetSettingNextBtnIB);
    ExpectRefused(2);
    EXPECT_EQ(form.StaticIPEB->text(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(MarkRows(form.ISWANStaticPL), std::vector<int>{212});
}

struct WrongForm {
    const char* name;
    TClickLabel* TMainForm::*choice;
    // Null for a type with its own form at step 2; otherwise the label to click on the list, which
    // puts the form at step 3.
    TClickLabel* TMainForm::*otherChoice;
    // Called once the form is on the screen, since the L2TP entry clicks a label on it.
    std::function<void(TMainForm&)> fill;
    QWidget* TMainForm::*panel;
    // Tops of the expected marks in the panel's coordinates, in ascending order because MarkRows
    // sorts them.
    std::vector<int> rows;
};

// Keeps failure output to the row's name; the struct holds a std::function and member pointers,
// whose bytes would tell nothing.
void PrintTo(const WrongForm& value, std::ostream* os) {
    *os << value.name;
}

class WrongForms : public FormChecks, public testing::WithParamInterface<WrongForm> {};

TEST_P(WrongForms, MarkEachWrongFieldAtItsRow) {
    const WrongForm& wrong = GetParam();
    TMainForm& form = Form();
    EnterInternetSetting();
    ChooseOnStepOne(form.*wrong.choice);
    int step = 2;
    if (wrong.otherChoice != nullptr) {
        Click(form.*wrong.otherChoice);
        Click(form.InternetSettingNextBtnIB);
        step = 3;
    }
    ASSERT_EQ(Session().InternetSettingStep, step);
    wrong.fill(form);
    Click(form.InternetSettingNextBtnIB);

    ExpectRefused(step);
    EXPECT_EQ(MarkRows(form.*wrong.panel), wrong.rows);
    // MarkRows looks at one panel; this count covers the whole window, so a mark placed on another
    // panel is found as well.
    EXPECT_EQ(AllMarks().size(), wrong.rows.size());
    for (const TPictureControl* mark : AllMarks()) {
        EXPECT_EQ(mark->x(), 0);
        EXPECT_EQ(mark->size(), QSize(12, 12));
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->Picture(), DesignPicture(QStringLiteral("INPUTERRMARK")));
    }

    // A second refused Next shows the marks once, not twice.
    Click(form.InternetSettingNextBtnIB);
    // A mark added on top of an old one would appear as a repeated row, such as {100, 100, 128,
    // 128} for PPPoE.
    EXPECT_EQ(MarkRows(form.*wrong.panel), wrong.rows);
    // Back removes them.
    Click(form.InternetSettingBackBtnIB);
    EXPECT_TRUE(AllMarks().empty());
}

// Fields lie 28 apart: five of them from 100 reach 212, and the six of L2TP from 85 reach 225. A
// field filled with a valid value has no row in its list, which is how the table shows what a form
// accepts.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, WrongForms,
    testing::Values(WrongForm{"StaticIp",
                              &TMainForm::ISSelectStaticLbl,
                              nullptr,
                              [](TMainForm& f) {
                                  f.StaticIPEB->setText(QStringLiteral("10.0.0"));
                                  // Refused in the mask's box too: the address rule turns down
                                  // this one value wherever it is used.
                                  f.StaticMaskEB->setText(QStringLiteral("255.255.255.255"));
                                  f.StaticGatewayEB->setText(QStringLiteral("gateway"));
                                  f.StaticDNS1EB->setText(QString());
                                  f.StaticDNS2EB->setText(QStringLiteral("10.0.0.53."));
                              },
                              &TMainForm::ISWANStaticPL,
                              {100, 128, 156, 184, 212}},
                    WrongForm{"Pppoe",
                              &TMainForm::ISSelectPPPoELbl,
                              nullptr,
                              [](TMainForm& f) {
                                  f.PPPoEUsernameEB->setText(QString());
                                  f.PPPoEPasswordEB->setText(QStringLiteral("p\u00e4sswort"));
                                  // An empty service name is allowed, so the form gets two marks
                                  // and not three.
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
                                  // PPTP takes a numeric server address only, so this name is
                                  // marked at 156, while L2TP accepts a name in its server box.
                                  f.ISWANPPTPServerIPEB->setText(QStringLiteral("pptp.example"));
                                  f.ISWANPPTPAccountEB->setText(QString());
                                  f.ISWANPPTPPasswordEB->setText(QStringLiteral("tab\there"));
                              },
                              &TMainForm::ISWANPPTPPL,
                              {100, 128, 156, 184, 212}},
                    WrongForm{"L2tp",
                              &TMainForm::ISSelectOtherLbl,
                              &TMainForm::ISSelectL2TPLbl,
                              [](TMainForm& f) {
                                  Click(f.ISWANL2TPStaticIPLbl);
                                  f.ISWANL2TPIPEB->setText(QString());
                                  f.ISWANL2TPMaskEB->setText(QStringLiteral("255.255.0"));
                                  f.ISWANL2TPGatewayEB->setText(QStringLiteral("1.2.3.4.5"));
                                  // Blanks alone are no server name, so this box is marked just
                                  // like an empty one.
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
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FormChecks, L2tpServerNamePassesTrimmedAndTheDynamicAddressesPass) {
    TMainForm& form = Form();
    EnterInternetSetting();
    ChooseOnStepOne(form.ISSelectOtherLbl);
    Click(form.ISSelectL2TPLbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 3);
    form.ISWANL2TPServerIPEB->setText(QStringLiteral("  lns.example.net "));
    form.ISWANL2TPAccountEB->setText(QStringLiteral("someone"));
    // The blank inside is kept and allowed, since a password follows the printable text rule and
    // is not trimmed.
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
    // A percent escape takes three characters, so 50 ampersands grow to 150. In the second row the
    // user name stays at 100 while the 40 equals signs grow to 120; the password is then the
    // longest value once encoded, though it is the shorter one as typed, and gets the mark at 128.
    const struct {
        const char* name;
        QString user, password;
        int row;
    } cases[] = {
        // Its escapes alone make the user name longer than a value may be.
        {"escapes", QString(50, u'&'), QStringLiteral("pass"), 100},
        // Each value fits, the whole command does not: the longest encoded value is to be shortened.
        {"command", QString(100, u'u'), QString(40, u'='), 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.PPPoEUsernameEB->setText(c.user);
        form.PPPoEPasswordEB->setText(c.password);
        Click(form.InternetSettingNextBtnIB);
        ExpectRefused(2);
        EXPECT_EQ(MarkRows(form.ISWANPPPoEPL), std::vector<int>{c.row});
        // Both boxes must still hold exactly what was entered, so the user can shorten it himself.
        EXPECT_EQ(form.PPPoEUsernameEB->text(), c.user);
        EXPECT_EQ(form.PPPoEPasswordEB->text(), c.password);
    }
    // Counted after both rows, so neither refused attempt may have sent its command, not even in
    // part.
    EXPECT_EQ(RequestsFor(QStringLiteral("/cgi-bin/prim")), 0);

    // Shortened, it passes.
    form.PPPoEUsernameEB->setText(QString(90, u'u'));
    // Encoded, the password now takes 60 characters beside the 90 of the name: 150 together, where
    // the refused pair took 220.
    form.PPPoEPasswordEB->setText(QString(20, u'='));
    Click(form.InternetSettingNextBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 4);
}

// --- The wireless form.

class WirelessChecks : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Each test of this class therefore starts at step 4, with Dynamic IP chosen and no form
        // in between.
        EnterWirelessStep();
    }
    // Leaves step 5 again for step 4, where the list starts over at its first entry.
    void BackToWirelessStep() {
        // Called after a Next that passed; from another step, Back would lead somewhere else.
        ASSERT_EQ(Session().InternetSettingStep, 5);
        Click(Form().InternetSettingBackBtnIB);
        ASSERT_EQ(Session().InternetSettingStep, 4);
    }
};

TEST_F(WirelessChecks, RulesPerSecurityChoice) {
    TMainForm& form = Form();
    // 55 is the row of the name and 215 that of the key. With no security the key is not checked,
    // so "anything" does no harm there. A lone blank passes as a name because the text is neither
    // trimmed nor required to hold more than printable characters.
    const struct {
        const char* name;
        // Index in the security list: 0 is no security, 1 is WEP with a key of exactly 5
        // characters, 2 is WPA-PSK with 8 to 63.
        int choice;
        QString ssid, key;
        std::vector<int> rows;
        // The picture name ends in ERR when the key was refused. A wrong name alone does not
        // change it.
        const char* description; // KEYDescIB afterwards; null when empty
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
        SCOPED_TRACE(c.name);
        form.WLANSSIDEB->setText(c.ssid);
        // Typed under WPA-PSK, whose limit admits every key here, then the row's choice is picked.
        Pick(form.WLANSecurityCB, 2);
        form.WLANKeyEB->setText(c.key);
        // A box cuts a text set beyond its limit; without this check a row could quietly test a
        // shorter key than it names.
        ASSERT_EQ(form.WLANKeyEB->text(), c.key);
        // Picking a type leaves the key in the box, so a key too long for WEP reaches the check at
        // its full length.
        Pick(form.WLANSecurityCB, c.choice);
        Click(form.InternetSettingNextBtnIB);

        EXPECT_EQ(MarkRows(form.ISWLANPL), c.rows);
        if (c.description != nullptr) {
            EXPECT_TRUE(Shows(form.KEYDescIB, QLatin1StringView(c.description)));
        } else {
            EXPECT_TRUE(form.KEYDescIB->Picture().isNull());
        }
        // Wrong entries are told by the marks only.
        EXPECT_FALSE(form.SSIDErrLbl->isVisible());
        EXPECT_FALSE(form.WLANKeyErrLbl->isVisible());
        EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
        // No expected marks means that the row passes and moves on to step 5, so the way back is
        // needed before the next row; a refused row stays where it is.
        if (c.rows.empty()) {
            EXPECT_EQ(Session().InternetSettingStep, 5);
            BackToWirelessStep();
        } else {
            EXPECT_EQ(Session().InternetSettingStep, 4);
            EXPECT_EQ(Session().ErrorCode, 11000);
        }
    }
}

TEST_F(WirelessChecks, PickingASecurityEntryRemovesEveryMark) {
    TMainForm& form = Form();
    // The first round picks the entry that is selected already.
    for (const int choice : {1, 0, 2}) {
        SCOPED_TRACE(choice);
        form.WLANSSIDEB->clear();
        // WEP is picked in each round so that the two characters below are too short and the round
        // starts with a mark on the key as well as on the empty name.
        Pick(form.WLANSecurityCB, 1);
        form.WLANKeyEB->setText(QStringLiteral("ab"));
        Click(form.InternetSettingNextBtnIB);
        // Without both marks in place first, finding none after the pick would prove nothing.
        ASSERT_EQ(MarkRows(form.ISWLANPL), (std::vector<int>{55, 215}));
        Pick(form.WLANSecurityCB, choice);
        EXPECT_TRUE(AllMarks().empty());
    }
}

TEST_F(WirelessChecks, AKeyLongerThanTheNewChoiceAllowsStaysAndFails) {
    TMainForm& form = Form();
    Pick(form.WLANSecurityCB, 2);
    // Twelve characters fit under WPA-PSK, which is picked first because the WEP limit would stop
    // the typing at five.
    Type(form.WLANKeyEB, QStringLiteral("twelve chars"));
    Pick(form.WLANSecurityCB, 1);
    // Switching the type must not cut the key, as the user would then send one he never typed.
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
    // Puts the cursor behind the last character without selecting, so that each Backspace removes
    // a single one.
    form.WLANKeyEB->end(false);
    for (int i = 0; i < 9; ++i) {
        // Nine of the twelve characters go and "twe" remains, which leaves room for two under the
        // limit of five: "a" and "b" are taken, "c" to "f" are not.
        QTest::keyClick(form.WLANKeyEB, Qt::Key_Backspace);
    }
    QTest::keyClicks(form.WLANKeyEB, QStringLiteral("abcdef"));
    EXPECT_EQ(form.WLANKeyEB->text(), QStringLiteral("tweab"));
    Click(form.InternetSettingNextBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 5);
}

TEST_F(WirelessChecks, ANameOrKeyTooLongToSendIsMarked) {
    TMainForm& form = Form();
    // Each escaped character takes three. The first key grows to 189 and is marked itself. In the
    // second row the name grows to 96 against a plain key of 63, so the name is marked; in the
    // third the same name faces 40 signs that grow to 120, so the mark moves to the key.
    const struct {
        const char* name;
        QString ssid, key;
        int row;
    } cases[] = {
        {"key escapes", QStringLiteral("orvane"), QString(63, u'&'), 215},
        {"longest is the name", QString(32, u'&'), QString(63, u'k'), 55},
        {"longest is the key", QString(32, u'&'), QString(40, u'#'), 215},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.WLANSSIDEB->setText(c.ssid);
        // Comes before the key is set, since 63 characters need the WPA-PSK limit.
        Pick(form.WLANSecurityCB, 2);
        form.WLANKeyEB->setText(c.key);
        Click(form.InternetSettingNextBtnIB);
        EXPECT_EQ(Session().InternetSettingStep, 4);
        // Exactly one mark: the longest encoded value is named, not both fields, although both add
        // to the length.
        EXPECT_EQ(MarkRows(form.ISWLANPL), std::vector<int>{c.row});
        EXPECT_EQ(form.WLANKeyEB->text(), c.key);
        EXPECT_EQ(form.WLANSSIDEB->text(), c.ssid);
    }
    // Covers all three rows: a refused name or key must leave the router's wireless settings
    // untouched.
    EXPECT_EQ(RequestsFor(QStringLiteral("/cgi-bin/wlap")), 0);
}

} // namespace
