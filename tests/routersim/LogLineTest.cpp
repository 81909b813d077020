// The log's lines: one JSON object each, with the request's credentials hidden.
#include "LogLine.h"

#include "Printing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace routersim;

namespace {

// A fixed time makes the expected text exact. Its 123 ms show that milliseconds are written, and
// UTC gives the final Z.
const QDateTime Time(QDate(2024, 5, 1), QTime(10, 0, 0, 123), Qt::UTC);

TEST(LogLine, RequestLineHoldsTheRequestWithoutCredentials) {
    // Kept apart so that the test can search the whole line for it, not only the request field.
    const QByteArray credentials = "admin:secret"_ba.toBase64();
    const HttpRequest request =
        ParseRequest("GET /cgi-bin/wlap?ZN=a%26b&KM%23=1 HTTP/1.0\r\nAuthorization: Basic " + credentials +
                     "\r\nConnection:Close\r\n\r\n");
    const QByteArray line = RequestLogLine(Time, u"127.0.0.1:4000"_s, request, AuthResult::Accepted, 200);
    ASSERT_TRUE(line.endsWith('\n'));
    // The request contains line breaks of its own; they must be escaped inside the JSON string, or
    // one record would spread over several lines.
    EXPECT_EQ(line.count('\n'), 1);
    EXPECT_FALSE(line.contains(credentials));
    // Checks the raw text because the order of the fields is lost once the line is parsed:
    // QJsonObject returns its keys sorted, as the list further down shows.
    EXPECT_TRUE(line.startsWith(R"({"time":"2024-05-01T10:00:00.123Z","peer":"127.0.0.1:4000","request":)"))
        << line.toStdString();

    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_EQ(object.keys(), (QStringList{u"auth"_s, u"method"_s, u"path"_s, u"peer"_s, u"query"_s,
                                          u"request"_s, u"status"_s, u"time"_s}));
    EXPECT_EQ(object[u"request"_s].toString(),
              u"GET /cgi-bin/wlap?ZN=a%26b&KM%23=1 HTTP/1.0\r\nAuthorization: Basic <credentials>\r\n"
              u"Connection:Close\r\n\r\n"_s);
    EXPECT_EQ(object[u"method"_s].toString(), u"GET"_s);
    EXPECT_EQ(object[u"path"_s].toString(), u"/cgi-bin/wlap"_s);
    // The query is an array of pairs and not an object, which keeps order and repeated names. Its
    // values are decoded, while the request field keeps the escapes as sent.
    EXPECT_EQ(object[u"query"_s].toArray(),
              (QJsonArray{QJsonArray{u"ZN"_s, u"a&b"_s}, QJsonArray{u"KM#"_s, u"1"_s}}));
    EXPECT_EQ(object[u"auth"_s].toString(), u"accepted"_s);
    EXPECT_EQ(object[u"status"_s].toInt(), 200);
}

// Control characters and quotes must come back unchanged after the JSON is parsed. A request
// without a query gives an empty array.
TEST(LogLine, UnreadableRequestIsLoggedAsRead) {
    const HttpRequest request = ParseRequest(QByteArray("\x01\x02 \"quoted\"\r\n\r\n"));
    const QByteArray line = RequestLogLine(Time, u"[::1]:80"_s, request, AuthResult::Missing, 400);
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(object[u"request"_s].toString(), u"\x01\x02 \"quoted\"\r\n\r\n"_s);
    EXPECT_EQ(object[u"auth"_s].toString(), u"missing"_s);
    EXPECT_EQ(object[u"status"_s].toInt(), 400);
    EXPECT_EQ(object[u"query"_s].toArray(), QJsonArray());
}

// Compares the complete line, so the order of the fields, the spacing and the final line feed are
// all fixed here.
TEST(LogLine, DatagramLine) {
    const QByteArray line = DatagramLogLine(Time, u"127.0.0.1:5000"_s, "QD", true);
    EXPECT_EQ(
        line,
        R"({"time":"2024-05-01T10:00:00.123Z","udp":true,"peer":"127.0.0.1:5000","payload":"QD","answered":true})"
        "\n");
}

// An IPv6 address is put in brackets, since its own colons would otherwise run into the one before
// the port.
TEST(LogLine, PeerText) {
    EXPECT_EQ(PeerText(QHostAddress(u"127.0.0.1"_s), 8080), u"127.0.0.1:8080"_s);
    EXPECT_EQ(PeerText(QHostAddress(u"::1"_s), 8080), u"[::1]:8080"_s);
}

} // namespace
