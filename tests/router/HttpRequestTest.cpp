// The request URL's parts, the request's bytes and the status test, without any connection.
#include "router/HttpRequest.h"

#include <gtest/gtest.h>

namespace {

// Puts literal URLs, credentials and answers through the pieces of an HTTP exchange and compares
// what comes out. SplitUrl and PassesStatusTest are driven by tables in which each row runs as a
// test of its own, while the length limits are probed with generated strings. EncodeCredentials
// makes the text that BuildRequest takes for its Authorization line: admin with an empty password
// gives YWRtaW46, the value the request test passes in.
struct SplitCase {
    const char* Url;
    bool Valid;
    // This and the fields below keep their defaults in refused rows, which have no parts to
    // compare.
    const char* Host = "";
    std::uint16_t Port = 0;
    const char* Path = "";
    bool Numeric = false;
};

class SplitUrlTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitUrlTable, TakesTheUrlApart) {
    const SplitCase& row = GetParam();
    const std::optional<UrlParts> parts = SplitUrl(row.Url);
    // An ASSERT, so that a URL accepted against its row ends the test here and is not compared
    // with the row's empty defaults.
    ASSERT_EQ(parts.has_value(), row.Valid);
    if (parts) {
        EXPECT_EQ(parts->Host, row.Host);
        EXPECT_EQ(parts->Port, row.Port);
        EXPECT_EQ(parts->Path, row.Path);
        EXPECT_EQ(parts->NumericHost, row.Numeric);
    }
}

// Without a port the result is 80, and without a path it is a single slash. A colon after the
// first slash belongs to the path, so router/a:b keeps port 80. Reading the port stops at the
// first character that is no digit, so 80x gives 80, but an empty port, 0 and 65536 refuse the
// URL. The last row's host has 16 characters, one more than the longest dotted address.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitUrlTable,
    testing::Values(SplitCase{"http://192.168.0.1", true, "192.168.0.1", 80, "/", true},
                    SplitCase{"http://192.168.0.1/", true, "192.168.0.1", 80, "/", true},
                    SplitCase{"http://192.168.0.1:8080/brevant.htm?rc=&rf=0004", true, "192.168.0.1", 8080,
                              "/brevant.htm?rc=&rf=0004", true},
                    SplitCase{"HtTp://192.168.0.1/x", true, "192.168.0.1", 80, "/x", true},
                    SplitCase{"http://proxy.example:3128", true, "proxy.example", 3128, "/", false},
                    SplitCase{"http://router/a:b", true, "router", 80, "/a:b", false},
                    SplitCase{"http://1.2.3.4:80x/p", true, "1.2.3.4", 80, "/p", true},
                    SplitCase{"https://192.168.0.1", false}, SplitCase{"192.168.0.1", false},
                    SplitCase{"http://", false}, SplitCase{"http:/", false}, SplitCase{"http:///x", false},
                    SplitCase{"http://1.2.3.4:/x", false}, SplitCase{"http://1.2.3.4:0", false},
                    SplitCase{"http://1.2.3.4:65536", false}, SplitCase{"http://1234567890123456", false}));

TEST(SplitUrl, RefusesAUrlLongerThanTheRequestHolds) {
    const std::string base = "http://192.168.0.1/";
    // The base has 19 characters, so 236 letters make 255 and pass, and 237 make 256 and are
    // refused rather than cut.
    EXPECT_TRUE(SplitUrl(base + std::string(255 - base.size(), 'a')).has_value());
    EXPECT_FALSE(SplitUrl(base + std::string(256 - base.size(), 'a')).has_value());
}

TEST(BuildRequest, HasExactlyTheRoutersLines) {
    // The missing blank in Connection:Close and the empty line that ends the headers are both part
    // of the expected bytes.
    EXPECT_EQ(BuildRequest("/", "YWRtaW46"),
              "GET / HTTP/1.0\r\nAuthorization: Basic YWRtaW46\r\nConnection:Close\r\n\r\n");
}

TEST(EncodeCredentials, HoldsAThirtyCharacterPasswordAndNoMore) {
    EXPECT_EQ(EncodeCredentials("admin", ""), "YWRtaW46");
    // With "admin:" in front, 30 characters make 36 bytes, which Base64 turns into 48; one more
    // would need 52.
    EXPECT_EQ(EncodeCredentials("admin", std::string(30, 'p'))->size(), 48U);
    EXPECT_FALSE(EncodeCredentials("admin", std::string(31, 'p')).has_value());
}

struct StatusCase {
    const char* Why;
    // A string_view, because a row's answer may hold a NUL, at which a plain C string would end.
    std::string_view Answer;
    bool Passes;
};

class StatusTestTable : public testing::TestWithParam<StatusCase> {};

// Only the status line's code counts: a refused answer stays refused whatever its headers and body
// hold, and an answer that does not begin with a status line never passes.
TEST_P(StatusTestTable, ReadsTheCodeOfTheStatusLineOnly) {
    const StatusCase& row = GetParam();
    EXPECT_EQ(PassesStatusTest(row.Answer, 200), row.Passes) << row.Why;
}

using namespace std::string_view_literals;

// The code needs a blank or the end of the answer after it: "HTTP/1.0 200" passes, 2000 and 200OK
// do not. The literal cut by a NUL is written in two pieces because \0 directly followed by 0
// would be read as one octal escape and swallow the digit.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusTestTable,
    testing::Values(
        StatusCase{"200", "HTTP/1.0 200 OK\r\n\r\n", true},
        StatusCase{"any case, HTTP/1.1", "hTtP/1.1 200 OK\r\n", true},
        StatusCase{"no reason phrase, no line end", "HTTP/1.0 200", true},
        StatusCase{"two blanks", "HTTP/1.0  200 OK\r\n", true},
        StatusCase{"LF only", "HTTP/1.0 200 OK\nServer: x\n\n", true},
        StatusCase{"401", "HTTP/1.0 401 Unauthorized\r\n\r\n", false},
        StatusCase{"401, code 200 in the body", "HTTP/1.0 401 Unauthorized\r\n\r\ncode 200", false},
        StatusCase{"401 from a router whose clock stands at 2000",
                   "HTTP/1.0 401 Unauthorized\r\nDate: Sat, 01 Jan 2000 00:00:07 GMT\r\n\r\n", false},
        StatusCase{"401 with a length of 2005", "HTTP/1.0 401 Unauthorized\r\nContent-Length: 2005\r\n\r\n",
                   false},
        StatusCase{"401 with a copyright line", "HTTP/1.0 401 Unauthorized\r\n\r\nCopyright 2009", false},
        StatusCase{"a longer code", "HTTP/1.0 2000 OK\r\n", false},
        StatusCase{"the code glued to more text", "HTTP/1.0 200OK\r\n", false},
        StatusCase{"no version", "HTTP 200 OK\r\n", false},
        StatusCase{"half a version", "HTTP/1. 200 OK\r\n", false},
        StatusCase{"the code on the next line", "HTTP/1.0\r\n 200 OK", false},
        StatusCase{"a blank first", " HTTP/1.0 200 OK", false},
        StatusCase{"not HTTP", "XYZZY 200 OK\r\n", false}, StatusCase{"cut short", "HTT", false},
        StatusCase{"empty", "", false},
        StatusCase{"cut by a NUL",
                   "HTTP/1.0 20\0"
                   "0 OK"sv,
                   false},
        StatusCase{"a NUL after a 401", "HTTP/1.0 401\0 200"sv, false}));

TEST(StatusCode, IsTheThreeDigitsOfTheStatusLine) {
    EXPECT_EQ(StatusCode("HTTP/1.0 401 Unauthorized\r\n"), 401);
    // Three digits are enough, whether or not HTTP defines the code: 000 gives 0 and 999 gives
    // 999.
    EXPECT_EQ(StatusCode("HTTP/1.1 000\r\n"), 0);
    EXPECT_EQ(StatusCode("HTTP/1.0 999 x"), 999);
    // The test compares with the code asked for, so a 401 passes when 401 is wanted.
    EXPECT_TRUE(PassesStatusTest("HTTP/1.0 401 Unauthorized\r\n", 401));
}

} // namespace
