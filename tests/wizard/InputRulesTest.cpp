// The input rules of the Internet Setting forms on their own: the text rules on an edit box and the
// input error marks.
#include "wizard/InputRules.h"

#include "support/WindowDriver.h"
#include "ui/PictureControl.h"
#include "wizard/InputErrorMarks.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::DesignPicture;

// --- The text rules on an edit box.

TEST(TextRules, PrintableTextsAndTheirLengths) {
    const struct {
        QString Text;
        bool Printable, Optional, OfLength5, InRange8To63;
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
    // One box serves all rows, as setText() replaces the whole text and the rules leave it
    // unchanged.
    QLineEdit box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        box.setText(c.Text);
        EXPECT_EQ(IsPrintableText(&box), c.Printable);
        EXPECT_EQ(IsOptionalText(&box), c.Optional);
        EXPECT_EQ(IsTextOfLength(&box, 5), c.OfLength5);
        EXPECT_EQ(IsTextLengthInRange(&box, 8, 63), c.InRange8To63);
        // Only the address rules trim.
        EXPECT_EQ(box.text(), c.Text);
    }
}

TEST(TextRules, AddressesAndHostNames) {
    // 59 + 4 = 63 characters, the longest name accepted. The last row adds one x, which makes the
    // ending only ".netx", so it is the length of the whole name that gets it refused.
    const QString host63 = QString(59, u'h') + QStringLiteral(".net");
    const struct {
        QString Typed;
        bool Address;
        bool AddressOrHost;
        QString After; // the box's text after either rule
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
        SCOPED_TRACE(c.Typed.toStdString());
        // Each rule gets a box of its own, because an accepting rule writes the trimmed text back
        // and the second would no longer see what was typed.
        QLineEdit addressBox(c.Typed);
        EXPECT_EQ(IsIPv4AddressText(&addressBox), c.Address);
        // Trimming goes with acceptance; a refused text stays as typed. "  vpn-1.example  " keeps
        // its blanks here, since it is no address, and loses them under the host rule below.
        EXPECT_EQ(addressBox.text(), c.Address ? c.After : c.Typed);
        QLineEdit serverBox(c.Typed);
        EXPECT_EQ(IsAddressOrHostText(&serverBox), c.AddressOrHost);
        EXPECT_EQ(serverBox.text(), c.AddressOrHost ? c.After : c.Typed);
    }
}

// --- The marks themselves.

TEST(InputErrorMarks, AtMostTenAreShownAndAClearRemovesThemAll) {
    // Declared before the marks, so the panel outlives them when the test ends.
    QWidget panel;
    TInputErrorMarks marks;
    // Twelve are asked for at y = 0, 10, up to 110. The first ten stay, so the last one shown is
    // at 9 * 10 = 90, and the two at 100 and 110 are dropped.
    for (int i = 0; i < 12; ++i) {
        marks.Add(&panel, 0, 10 * i);
    }
    EXPECT_EQ(marks.Count(), 10);
    const QList<TPictureControl*> shown =
        panel.findChildren<TPictureControl*>(QStringLiteral("InputErrorMark"));
    // Has to stop the test on failure: back() on an empty list below would be undefined.
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.back()->geometry(), QRect(0, 90, 12, 12));
    EXPECT_EQ(shown.back()->Picture(), DesignPicture(QStringLiteral("INPUTERRMARK")));
    EXPECT_TRUE(shown.back()->Transparent());
    marks.Clear();
    EXPECT_EQ(marks.Count(), 0);
    // No event loop has run since Clear(), so the marks must have been deleted at once; a
    // deleteLater() would still leave them among the children.
    EXPECT_TRUE(panel.findChildren<TPictureControl*>().isEmpty());

    // Marks of a panel that is gone are simply forgotten.
    auto* gone = new QWidget;
    marks.Add(gone, 0, 5);
    marks.Add(&panel, 0, 5);
    // Marks are children of their panel, so deleting the panel destroys its mark as well. Clear()
    // then has one mark that no longer exists and, after it, one that does, and must neither touch
    // the first nor stop at it.
    delete gone;
    marks.Clear();
    EXPECT_EQ(marks.Count(), 0);
    EXPECT_TRUE(panel.findChildren<TPictureControl*>().isEmpty());
}

} // namespace
