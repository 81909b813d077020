// The byte-exact text routines: Base64 of the credentials, the escapes of command values, and the
// marker searches over the router's pages.
#include "router/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Base64 turns three bytes into four characters. One byte left over gives two characters and "=="
// ("a" becomes "YQ=="), two give three and one "=".
TEST(EncodeBase64, PadsByTheBytesLeftOver) {
    // The last text is built with an explicit length: converted from the bare literal, it would
    // stop at its zero byte and hold two bytes instead of three.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"admin:", "YWRtaW46"},
        {"admin:secret", "YWUkaM59x0YpbvG0"},
        {"\xe9t\xe9", "6XTp"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(EncodeBase64(text), encoded) << text;
    }
}

// 5,949 bytes are 1,983 groups of three; one byte more opens a 1,984th group, and the answer is
// then no value at all, not a shortened text.
TEST(EncodeBase64, RefusesWhatWouldPassItsBuffer) {
    EXPECT_TRUE(EncodeBase64(std::string(5949, 'x')).has_value());  // 7,932 characters
    EXPECT_FALSE(EncodeBase64(std::string(5950, 'x')).has_value()); // 7,936
}

// The percent sign is in the set, so text that already looks escaped is escaped again. Tabs and
// bytes above 0x7F pass unchanged.
TEST(UrlEncodeInPlace, EscapesExactlyTheRoutersSet) {
    const std::pair<std::string, std::string> cases[] = {
        {" &=", "%20%26%3D"},
        {"pass%word", "pass%25word"},
        {"%25", "%2525"},
        {" \"<>%\\^[]`+$,@:;/!#?=&", "%20%22%3C%3E%25%5C%5E%5B%5D%60%2B%24%2C%40%3A%3B%2F%21%23%3F%3D%26"},
        {"Az09-._*'()~{}|", "Az09-._*'()~{}|"},
        {"caf\xe9\t", "caf\xe9\t"},
        {"", ""},
    };
    for (const auto& [value, escaped] : cases) {
        std::string buffer = value;
        // The returned number is the length after escaping, not the number of escapes: " &=" gives
        // 9.
        EXPECT_EQ(UrlEncodeInPlace(buffer), escaped.size()) << value;
        EXPECT_EQ(buffer, escaped);
    }
}

// The limit counts escaped characters, so 44 typed ones can be too many, and 128 plain letters are
// refused although none needs an escape.
TEST(UrlEncodeInPlace, RefusesAValueThatWouldNotFitAndLeavesItAsItWas) {
    std::string fits = std::string(41, '&') + "x"; // 41 × 3 + 1 = 124
    EXPECT_EQ(UrlEncodeInPlace(fits), 124U);
    std::string exactly = std::string(42, '&') + "x"; // 127
    EXPECT_EQ(UrlEncodeInPlace(exactly), 127U);
    const std::string tooLong = std::string(42, '&') + "xy"; // 128
    std::string buffer = tooLong;
    EXPECT_FALSE(UrlEncodeInPlace(buffer).has_value());
    EXPECT_EQ(buffer, tooLong);
    std::string plain(128, 'a');
    EXPECT_FALSE(UrlEncodeInPlace(plain).has_value());
}

TEST(FindNoCase, IgnoresTheCaseOfLettersOnly) {
    EXPECT_EQ(FindNoCase("a<br>b", "<BR>"), 1U);
    EXPECT_EQ(FindNoCase("Gateway=1<BR>", "gateway="), 0U);
    EXPECT_EQ(FindNoCase("abc", ""), 0U);
    EXPECT_FALSE(FindNoCase("ab", "abc").has_value());
    // "[" and "{" differ by 0x20 just as "A" and "a" do, so a fold that sets that bit in every
    // byte would wrongly match them. The next pair checks the same for bytes above 0x7F.
    EXPECT_FALSE(FindNoCase("[", "{").has_value());
    EXPECT_FALSE(FindNoCase("\xc9", "\xe9").has_value());
    EXPECT_EQ(FindNoCase("x,0000", ",0000"), 1U);
}

TEST(ValueBeforeBreak, TakesTheTextUpToTheBreak) {
    std::string value = "old";
    EXPECT_TRUE(ValueBeforeBreak("Gateway=", "IP=1<BR>gateway= 10.0.0.1 <br>DNS", value));
    // The blanks around the address stay; trimming them is left to the caller.
    EXPECT_EQ(value, " 10.0.0.1 ");
    EXPECT_TRUE(ValueBeforeBreak("Gateway=", "Gateway=<BR>", value));
    EXPECT_EQ(value, "");
    value = "old";
    // Without a closing break there is no value, and the old content is cleared.
    EXPECT_FALSE(ValueBeforeBreak("Gateway=", "Gateway=10.0.0.1", value));
    EXPECT_EQ(value, "");
    value = "old";
    EXPECT_FALSE(ValueBeforeBreak("Gateway=", "<BR>Domain=1<BR>", value));
    EXPECT_EQ(value, "");
}

// The label is searched only behind the section name, so the earlier "C=1" is passed over. Blanks
// around the value are dropped, and a missing end mark lets the value run to the end of the text.
TEST(MarkedValue, FindsTheFieldAfterTheSection) {
    std::string value = "old";
    EXPECT_TRUE(MarkedValue("x C=1; A-String v2 C= 1FFF ;D=3", "A-String", "C=", ";", value));
    EXPECT_EQ(value, "1FFF");
    EXPECT_TRUE(MarkedValue("A-String C=7FF", "A-String", "C=", ";", value));
    EXPECT_EQ(value, "7FF");

    // In turn: the field stands before the section, the value is only blanks, the section differs
    // in case, and there is no section.
    const char* failing[] = {"C=1FFF; A-String", "A-String C=   ;", "a-string C=1FFF;", "nothing"};
    for (const char* text : failing) {
        value = "old";
        EXPECT_FALSE(MarkedValue(text, "A-String", "C=", ";", value)) << text;
        EXPECT_EQ(value, "");
    }
    EXPECT_FALSE(MarkedValue("A-String C=1;", "", "C=", ";", value));
    EXPECT_FALSE(MarkedValue("A-String C=1;", "A-String", "", ";", value));
}

TEST(IsDigit, OnlyTheTenDigits) {
    // Covers every byte value; where char is signed, those above 0x7F arrive negative.
    for (int c = -128; c < 128; ++c) {
        EXPECT_EQ(IsDigit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
    }
}

} // namespace
