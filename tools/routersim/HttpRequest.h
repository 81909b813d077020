#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <utility>

// Reading one HTTP request from the bytes a client sent: the request line, the headers, the query
// and the credentials. No I/O here.

namespace routersim {

// Decoded query parameters, in the order the client sent them.
using QueryList = QList<std::pair<QString, QString>>;

// A request head (request line, headers, blank line) longer than this is refused.
inline constexpr qsizetype MaxRequestBytes = 8192;

enum class ReadState {
    Complete,   // the head ended with a blank line and is well formed
    Incomplete, // no blank line yet: more bytes are needed
    Malformed,  // the head ended but is not a valid request
    TooLarge,   // more than MaxRequestBytes without the end of the head
};

struct HttpRequest {
    ReadState State = ReadState::Incomplete;
    // The head as read, blank line included; for an incomplete or oversized request, what was read
    // (at most MaxRequestBytes).
    QByteArray Raw;
    // Filled as far as they could be read, also for a malformed request.
    QString Method;
    QString Target;  // path and query as sent
    QString Path;    // the target before "?"
    QString Version; // "HTTP/1.0"
    QueryList Query;
    // The value of the first Authorization header, when there is one.
    std::optional<QByteArray> Authorization;
};

// Reads the request at the start of `bytes`, which is everything the client has sent so far.
HttpRequest ParseRequest(QByteArrayView bytes);

// %XX (either case of hex digit) becomes that byte; everything else, "+" included, stays as it is.
QByteArray PercentDecode(QByteArrayView text);

// Splits a query on "&" and each part on its first "="; names and values are percent-decoded.
// Empty parts are skipped; a part without "=" is a name with an empty value.
QueryList DecodeQuery(QByteArrayView query);

// The first value of the named parameter, when there is one.
std::optional<QString> QueryValue(const QueryList& query, QStringView name);

enum class AuthResult { Accepted, Rejected, Missing };

// Accepted only for "Basic <base64>" (scheme in any case) whose decoded text is exactly
// "admin:<password>".
AuthResult CheckCredentials(const std::optional<QByteArray>& authorization, QStringView password);

// The request text with everything after the scheme of each Authorization (and Proxy-Authorization)
// header replaced by "<credentials>", so that it can be written to a log.
QByteArray MaskCredentials(QByteArrayView raw);

// Bytes as text: UTF-8 when they are valid UTF-8, otherwise one character per byte (Latin-1).
QString TextOf(QByteArrayView bytes);

} // namespace routersim
