// Reading requests: the head, the query, the credentials, and the masking of credentials for the log.
#include "HttpRequest.h"

#include "Printing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace routersim;

namespace {

// The credentials decode to "admin:", an administrator with an empty password. Several tests below
// share this request.
const QByteArray WizardRequest =
    "GET /brevant.htm?rf=0004 HTTP/1.0\r\nAuthorization: Basic YWRtaW46\r\nConnection:Close\r\n\r\n";

// Checks the fields as well as the state, because the parser fills in what it could read even when
// a head is unfinished or malformed: "GET /sysi" already gives a method and a path.
TEST(ParseRequest, ReadsHeadsAsTheyCome) {
    // The request line is cut at its first two blanks only. "GET  / HTTP/1.0" therefore yields an
    // empty path and the version "/ HTTP/1.0", and a word after the version stays part of it. An
    // unfinished head is Incomplete; the malformed rows all end with an empty line. The row with a
    // zero byte gives its length, 26, because a plain C string would end at that byte.
    const struct {
        const char* Name;
        QByteArray Bytes;
        ReadState State;
        QString Method;
        QString Path;
        QString Version;
    } cases[] = {
        {"the wizard's request", WizardRequest, ReadState::Complete, u"GET"_s, u"/brevant.htm"_s,
         u"HTTP/1.0"_s},
        {"line feeds only", "GET / HTTP/1.1\nHost: x\n\n", ReadState::Complete, u"GET"_s, u"/"_s,
         u"HTTP/1.1"_s},
        {"bytes after the head", "GET /a HTTP/1.0\r\n\r\nrest", ReadState::Complete, u"GET"_s, u"/a"_s,
         u"HTTP/1.0"_s},
        {"nothing yet", "", ReadState::Incomplete, {}, {}, {}},
        {"half a request line", "GET /sysi", ReadState::Incomplete, u"GET"_s, u"/sysi"_s, {}},
        {"no blank line yet", "GET / HTTP/1.0\r\nAuthorization: Basic", ReadState::Incomplete, u"GET"_s,
         u"/"_s, u"HTTP/1.0"_s},
        {"one CR LF short", "GET / HTTP/1.0\r\n\r", ReadState::Incomplete, u"GET"_s, u"/"_s, u"HTTP/1.0"_s},
        {"blank line only", "\r\n\r\n", ReadState::Malformed, {}, {}, {}},
        {"no version", "GET /\r\n\r\n", ReadState::Malformed, u"GET"_s, u"/"_s, {}},
        {"two blanks", "GET  / HTTP/1.0\r\n\r\n", ReadState::Malformed, u"GET"_s, {}, u"/ HTTP/1.0"_s},
        {"word after version", "GET / HTTP/1.0 x\r\n\r\n", ReadState::Malformed, u"GET"_s, u"/"_s,
         u"HTTP/1.0 x"_s},
        {"other protocol", "GET / FTP/1.0\r\n\r\n", ReadState::Malformed, u"GET"_s, u"/"_s, u"FTP/1.0"_s},
        {"relative path", "GET index.htm HTTP/1.0\r\n\r\n", ReadState::Malformed, u"GET"_s, u"index.htm"_s,
         u"HTTP/1.0"_s},
        {"bad method", "G(T / HTTP/1.0\r\n\r\n", ReadState::Malformed, u"G(T"_s, u"/"_s, u"HTTP/1.0"_s},
        {"header without colon", "GET / HTTP/1.0\r\nConnection Close\r\n\r\n", ReadState::Malformed, u"GET"_s,
         u"/"_s, u"HTTP/1.0"_s},
        {"folded header", "GET / HTTP/1.0\r\nA: b\r\n c\r\n\r\n", ReadState::Malformed, u"GET"_s, u"/"_s,
         u"HTTP/1.0"_s},
        {"control byte in header", QByteArray("GET / HTTP/1.0\r\nA: b\0c\r\n\r\n", 26), ReadState::Malformed,
         u"GET"_s, u"/"_s, u"HTTP/1.0"_s},
        {"not HTTP", "HELLO\r\n\r\n", ReadState::Malformed, u"HELLO"_s, {}, {}},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.Name);
        const HttpRequest request = ParseRequest(c.Bytes);
        EXPECT_EQ(request.State, c.State);
        EXPECT_EQ(request.Method, c.Method);
        EXPECT_EQ(request.Path, c.Path);
        EXPECT_EQ(request.Version, c.Version);
    }
}

TEST(ParseRequest, KeepsTheHeadAndItsCredentials) {
    // Raw must end with the empty line, so bytes that arrive after the head are not kept in it.
    // Target stays as sent, with its query, while Query holds the decoded pairs.
    const HttpRequest request = ParseRequest(WizardRequest + "trailing bytes");
    EXPECT_EQ(request.Raw, WizardRequest);
    EXPECT_EQ(request.Target, u"/brevant.htm?rf=0004"_s);
    EXPECT_EQ(request.Query, (QueryList{{u"rf"_s, u"0004"_s}}));
    EXPECT_EQ(request.Authorization, std::optional<QByteArray>("Basic YWRtaW46"));

    // The header name matches in any case, blanks around the value are removed, and the first of
    // two such headers wins.
    const HttpRequest twice = ParseRequest(
        "GET / HTTP/1.0\r\nauthorization:   Basic first  \r\nAuthorization: Basic second\r\n\r\n");
    EXPECT_EQ(twice.Authorization, std::optional<QByteArray>("Basic first"));
    // An absent header is nullopt and not an empty value, which lets CheckCredentials tell Missing
    // from Rejected.
    EXPECT_EQ(ParseRequest("GET / HTTP/1.0\r\n\r\n").Authorization, std::nullopt);
}

TEST(ParseRequest, RefusesHeadsOverTheLimit) {
    // A head of exactly the limit is read; one byte more is refused, ended or not.
    const QByteArray start = "GET /";
    const QByteArray end = " HTTP/1.0\r\n\r\n";
    // Fills the path so that the total is exactly the limit: start has 5 bytes and end has 13, so
    // the path gets MaxRequestBytes - 18 letters.
    const QByteArray atLimit = start + QByteArray(MaxRequestBytes - start.size() - end.size(), 'a') + end;
    ASSERT_EQ(atLimit.size(), MaxRequestBytes);
    EXPECT_EQ(ParseRequest(atLimit).State, ReadState::Complete);
    // The same head with one more letter in the path, hence one byte over the limit.
    const QByteArray overLimit = start + "a" + atLimit.sliced(start.size());
    EXPECT_EQ(ParseRequest(overLimit).State, ReadState::TooLarge);
    // Dropping the last 4 bytes takes away the empty line and adding 11 others keeps the size over
    // the limit. Such a head must be TooLarge and not Incomplete, or a reader would go on waiting
    // for an end that cannot be accepted.
    EXPECT_EQ(ParseRequest(overLimit.chopped(4) + "Accept: */*").State, ReadState::TooLarge);
    // What is kept of an oversized head is cut at the limit.
    EXPECT_EQ(ParseRequest(overLimit).Raw.size(), MaxRequestBytes);
}

// The query is split before it is decoded, so %26 and %3D end up as "&" and "=" inside a value
// instead of dividing it. Each piece is cut at its first "=", which makes "a=b=c" the name a with
// the value "b=c".
TEST(DecodeQuery, SplitsAndDecodesNamesAndValues) {
    // A plus sign stays a plus sign, and an escape without two hex digits stays as written, as in
    // "%G1%4". Empty pieces between "&" signs are skipped, but a piece with only a name or only a
    // value gives a pair with an empty other half. Order and repeated names are kept.
    const struct {
        QByteArray Query;
        QueryList Expected;
    } cases[] = {
        {"rf=0004", {{u"rf"_s, u"0004"_s}}},
        {"KM%23=00FF&KM4=o", {{u"KM#"_s, u"00FF"_s}, {u"KM4"_s, u"o"_s}}},
        {"ZN=a%26b%3Dc%20d%25e", {{u"ZN"_s, u"a&b=c d%e"_s}}},
        {"PK=a+b", {{u"PK"_s, u"a+b"_s}}},
        {"x=%2f%2F%7e", {{u"x"_s, u"//~"_s}}},
        {"x=%G1%4&y=%", {{u"x"_s, u"%G1%4"_s}, {u"y"_s, u"%"_s}}},
        {"a=b=c", {{u"a"_s, u"b=c"_s}}},
        {"flag&=v&e=", {{u"flag"_s, u""_s}, {u""_s, u"v"_s}, {u"e"_s, u""_s}}},
        {"&&a=1&&", {{u"a"_s, u"1"_s}}},
        {"b=2&a=1&b=3", {{u"b"_s, u"2"_s}, {u"a"_s, u"1"_s}, {u"b"_s, u"3"_s}}},
        {"%61%3D=%3d", {{u"a="_s, u"="_s}}},
        {"s=%C3%A9t%C3%A9", {{u"s"_s, u"\u00e9t\u00e9"_s}}},
        {"s=%E9t%E9", {{u"s"_s, u"\u00e9t\u00e9"_s}}}, // not UTF-8: one character per byte
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Query.toStdString());
        EXPECT_EQ(DecodeQuery(c.Query), c.Expected);
    }
}

// Of the two values of b the first, 2, is returned. Names are compared with their case, so B is
// not found.
TEST(DecodeQuery, FindsTheFirstValueOfAName) {
    const QueryList query = DecodeQuery("b=2&a=1&b=3");
    EXPECT_EQ(QueryValue(query, u"b"), std::optional<QString>(u"2"_s));
    EXPECT_EQ(QueryValue(query, u"B"), std::nullopt);
}

TEST(CheckCredentials, AcceptsOnlyTheAdministratorsPassword) {
    // Builds the header value from plain "user:password" text. It returns an optional to fit the
    // table's column, where the last row has no header at all.
    auto basic = [](const QByteArray& text) {
        return std::optional<QByteArray>("Basic " + text.toBase64());
    };
    // The user ends at the first colon, so "admin:a:b" means the password "a:b", while "admin"
    // without a colon is refused even when the password is empty. The scheme matches in any case.
    // Password bytes are compared as UTF-8, so c3 a9 is é. Missing is kept for an absent header; a
    // header that cannot be used is Rejected.
    const struct {
        const char* Name;
        std::optional<QByteArray> Authorization;
        QString Password;
        AuthResult Expected;
    } cases[] = {
        {"right password", basic("admin:s3cret"), u"s3cret"_s, AuthResult::Accepted},
        {"empty password", basic("admin:"), u""_s, AuthResult::Accepted},
        {"colon in password", basic("admin:a:b"), u"a:b"_s, AuthResult::Accepted},
        {"non-ASCII password", basic("admin:\xc3\xa9t\xc3\xa9"), u"\u00e9t\u00e9"_s, AuthResult::Accepted},
        {"scheme in lower case", "basic " + "admin:pw"_ba.toBase64(), u"pw"_s, AuthResult::Accepted},
        {"wrong password", basic("admin:wrong"), u"s3cret"_s, AuthResult::Rejected},
        {"password not given", basic("admin:"), u"s3cret"_s, AuthResult::Rejected},
        {"password given, none set", basic("admin:x"), u""_s, AuthResult::Rejected},
        {"other user", basic("root:s3cret"), u"s3cret"_s, AuthResult::Rejected},
        {"trailing blank", basic("admin:s3cret "), u"s3cret"_s, AuthResult::Rejected},
        {"user only", basic("admin"), u""_s, AuthResult::Rejected},
        {"other scheme", "Bearer " + "admin:pw"_ba.toBase64(), u"pw"_s, AuthResult::Rejected},
        {"no scheme", "admin:pw"_ba.toBase64(), u"pw"_s, AuthResult::Rejected},
        {"not Base64", "Basic ***", u""_s, AuthResult::Rejected},
        {"nothing after the scheme", "Basic ", u""_s, AuthResult::Rejected},
        {"no header", std::nullopt, u""_s, AuthResult::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckCredentials(c.Authorization, c.Password), c.Expected);
    }
}

// Only the secret part is replaced: header names, their spelling, the scheme and the line ends
// come out as they went in, so the log still shows what the client sent.
TEST(MaskCredentials, HidesWhatFollowsTheScheme) {
    // Without a scheme the whole value is hidden, since it may itself be the secret. A head cut
    // off inside the credentials is masked too, because even "YWRt" gives away their beginning.
    // The last row has "Authorization:" in the request line, where it is part of the path and must
    // stay.
    const struct {
        const char* Name;
        QByteArray Raw;
        QByteArray Expected;
    } cases[] = {
        {"the wizard's request", WizardRequest,
         "GET /brevant.htm?rf=0004 HTTP/1.0\r\nAuthorization: Basic "
         "<credentials>\r\nConnection:Close\r\n\r\n"},
        {"any case, no blank", "GET / HTTP/1.0\nAUTHORIZATION:Basic abc\n\n",
         "GET / HTTP/1.0\nAUTHORIZATION:Basic <credentials>\n\n"},
        {"no scheme", "GET / HTTP/1.0\r\nAuthorization: abc\r\n\r\n",
         "GET / HTTP/1.0\r\nAuthorization: <credentials>\r\n\r\n"},
        {"cut off", "GET / HTTP/1.0\r\nAuthorization: Basic YWRt",
         "GET / HTTP/1.0\r\nAuthorization: Basic <credentials>"},
        {"proxy credentials", "GET / HTTP/1.0\r\nProxy-Authorization: Basic abc\r\n\r\n",
         "GET / HTTP/1.0\r\nProxy-Authorization: Basic <credentials>\r\n\r\n"},
        {"no credentials", "GET /Authorization: HTTP/1.0\r\nAccept: */*\r\n\r\n",
         "GET /Authorization: HTTP/1.0\r\nAccept: */*\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MaskCredentials(c.Raw), c.Expected);
    }
}

} // namespace
