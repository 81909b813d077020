// Where 8-bit text meets Qt's text: the router's bytes one for one as characters U+0000 to U+00FF and
// back, nothing for a character without an 8-bit form, and the system's names as UTF-8.
#include "app/RouterText.h"

#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

// Router text and its characters: each byte is the character of its code, both ways.
TEST(RouterText, EveryByteIsOneCharacterBothWays) {
    const struct {
        std::string Bytes;
        QString Text;
    } cases[] = {
        {"", QString()},
        {"admin", QStringLiteral("admin")},
        {"a&b=c d%e", QStringLiteral("a&b=c d%e")},
        // Above 127: the byte 0xE9 is U+00E9, not the start of a UTF-8 sequence.
        {"caf\xE9", QStringLiteral(u"caf\u00E9")},
        // A UTF-8 sequence from the router is two bytes, so two characters.
        {"\xC3\xA9", QStringLiteral(u"\u00C3\u00A9")},
        {"\x80\xFF", QStringLiteral(u"\u0080\u00FF")},
        // A zero byte inside the text is a character like any other.
        {"a\0b"s, QString(QStringLiteral("a")) + QChar(u'\0') + QStringLiteral("b")},
    };
    for (const auto& row : cases) {
        const QString text = FromRouterText(row.Bytes);
        EXPECT_EQ(text, row.Text) << row.Bytes;
        EXPECT_EQ(text.size(), static_cast<qsizetype>(row.Bytes.size())) << row.Bytes;
        EXPECT_EQ(ToRouterText(row.Text), row.Bytes) << row.Bytes;
        EXPECT_EQ(CheckedRouterText(row.Text), row.Bytes) << row.Bytes;
        EXPECT_EQ(RouterTextForMeasuring(row.Text), row.Bytes) << row.Bytes;
    }
}

TEST(RouterText, EveryByteComesBackUnchanged) {
    std::string all;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(ToRouterText(FromRouterText(all)), all);
}

// A character above U+00FF has no 8-bit form: such a text is never router text, and nothing is put in
// its place; only a measurement counts it, one byte a character.
TEST(RouterText, ACharacterWithoutAnEightBitFormIsNoRouterText) {
    const struct {
        QString Text;
        std::string Measured;
    } cases[] = {
        {QStringLiteral(u"\u20AC"), "?"},                         // the euro sign
        {QStringLiteral(u"pa\u0161sword"), "pa?sword"},           // a Czech letter beside Latin-1 ones
        {QStringLiteral(u"\u00E9t\u00E9 \u03B1"), "\xE9t\xE9 ?"}, // Latin-1 letters and a Greek one
        {QStringLiteral(u"\U0001F600"), "??"},                    // outside the basic plane: two UTF-16 units
    };
    for (const auto& row : cases) {
        EXPECT_EQ(ToRouterText(row.Text), std::nullopt) << row.Measured;
        EXPECT_THROW(CheckedRouterText(row.Text), std::logic_error) << row.Measured;
        EXPECT_EQ(RouterTextForMeasuring(row.Text), row.Measured);
    }
}

// The system's names are UTF-8; a byte sequence that is no UTF-8 never reads as another name.
TEST(SystemText, NamesAreUtf8) {
    const struct {
        std::string Bytes;
        QString Text;
    } cases[] = {
        {"", QString()},
        {"eth0", QStringLiteral("eth0")},
        {"/org/freedesktop/NetworkManager/Settings/7",
         QStringLiteral("/org/freedesktop/NetworkManager/Settings/7")},
        {"b\xC3\xBC"
         "cher.de",
         QStringLiteral(u"b\u00FCcher.de")},
        {"\xE2\x82\xAC", QStringLiteral(u"\u20AC")},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(FromSystemText(row.Bytes), row.Text) << row.Bytes;
        EXPECT_EQ(ToSystemText(row.Text), row.Bytes) << row.Bytes;
    }
    // A lone byte above 127 is no UTF-8: it reads as the replacement character, so it matches no name
    // that holds U+00E9 or any other letter.
    EXPECT_EQ(FromSystemText("caf\xE9"), QStringLiteral(u"caf\uFFFD"));
    EXPECT_NE(FromSystemText("caf\xE9"), FromRouterText("caf\xE9"));
}

} // namespace
