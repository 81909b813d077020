/*
 * Parses the head of an HTTP request, decodes its query, checks Basic credentials and masks them
 * for logging. ParseRequest finds the blank line that ends the head, splits the head into lines
 * and hands them to ReadRequestLine and ReadHeader, which fill the request even when they report
 * it as malformed. It keeps no state between calls, so a caller passes all bytes received so far
 * each time. CheckCredentials then works on the Authorization value found there, and
 * MaskCredentials on the raw head.
 */
#include "HttpRequest.h"

#include <QStringDecoder>
#include <algorithm>

namespace routersim {

namespace {

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Used for the method and for header names. A blank is not a token character, so "Name : value" is
// refused.
bool IsToken(QByteArrayView text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (!IsTokenChar(c)) {
            return false;
        }
    }
    return true;
}

bool IsVersion(QByteArrayView text) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9';
    };
    // The size is tested first, which keeps the indexes 5 to 7 in range.
    return text.size() == 8 && text.startsWith("HTTP/") && digit(text[5]) && text[6] == '.' && digit(text[7]);
}

// Visible ASCII and bytes of multi-byte characters; no blanks, no control characters.
bool IsTargetText(QByteArrayView text) {
    for (const char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // fail the test for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// Unlike a request target, a header value may contain blanks and tabs.
bool IsHeaderValueText(QByteArrayView text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

// Returns -1 for anything that is not a hex digit, which PercentDecode uses as its test.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

QByteArrayView WithoutCarriageReturn(QByteArrayView line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// Fills the request line's fields as far as they can be read; false when it is not well formed.
bool ReadRequestLine(QByteArrayView line, HttpRequest& request) {
    // "GET /a?b=1 HTTP/1.0" gives Method "GET", Target "/a?b=1", Path "/a", one query pair and
    // Version "HTTP/1.0". Each field is stored before the checks, so a refused line can still be
    // logged with what was read.
    const qsizetype firstBlank = line.indexOf(' ');
    const QByteArrayView method = firstBlank < 0 ? line : line.first(firstBlank);
    request.Method = TextOf(method);
    if (firstBlank < 0) {
        return false;
    }
    const QByteArrayView rest = line.sliced(firstBlank + 1);
    const qsizetype secondBlank = rest.indexOf(' ');
    const QByteArrayView target = secondBlank < 0 ? rest : rest.first(secondBlank);
    request.Target = TextOf(target);
    const qsizetype questionMark = target.indexOf('?');
    request.Path = TextOf(questionMark < 0 ? target : target.first(questionMark));
    if (questionMark >= 0) {
        request.Query = DecodeQuery(target.sliced(questionMark + 1));
    }
    if (secondBlank < 0) {
        return false;
    }
    const QByteArrayView version = rest.sliced(secondBlank + 1);
    request.Version = TextOf(version);
    // The version is everything after the second blank, so a third blank makes it fail IsVersion.
    return IsToken(method) && target.startsWith('/') && IsTargetText(target) && IsVersion(version);
}

// Reads one header line; false when it is not "name: value".
bool ReadHeader(QByteArrayView line, HttpRequest& request) {
    const qsizetype colon = line.indexOf(':');
    // Refuses both a line without a colon (-1) and one with an empty name (0).
    if (colon <= 0 || !IsToken(line.first(colon))) {
        return false;
    }
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (!IsHeaderValueText(value)) {
        return false;
    }
    // Later Authorization headers are ignored. An empty value still sets the field, so
    // CheckCredentials answers Rejected and not Missing.
    if (line.first(colon).compare("Authorization", Qt::CaseInsensitive) == 0 && !request.Authorization) {
        request.Authorization = value.toByteArray();
    }
    return true;
}

} // namespace

HttpRequest ParseRequest(QByteArrayView bytes) {
    HttpRequest request;
    // Lines may end in CRLF or in a bare LF; whichever blank line comes first ends the head, and
    // bytes after it are left out of Raw.
    const qsizetype crlfEnd = bytes.indexOf("\r\n\r\n");
    const qsizetype lfEnd = bytes.indexOf("\n\n");
    qsizetype headEnd = -1; // index just past the blank line
    if (crlfEnd >= 0 && (lfEnd < 0 || crlfEnd < lfEnd)) {
        headEnd = crlfEnd + 4;
    } else if (lfEnd >= 0) {
        headEnd = lfEnd + 2;
    }
    // A head of exactly MaxRequestBytes, blank line included, is still accepted.
    const bool complete = headEnd >= 0 && headEnd <= MaxRequestBytes;
    if (complete) {
        request.Raw = bytes.first(headEnd).toByteArray();
    } else {
        request.Raw = bytes.first(std::min(bytes.size(), MaxRequestBytes)).toByteArray();
    }

    // The lines of the head; of a head that has not ended, the lines that have, and the request
    // line in any case.
    QList<QByteArrayView> lines;
    // The collected lines are views into request.Raw, so Raw must not change while they are in
    // use.
    QByteArrayView rest(request.Raw);
    while (!rest.isEmpty()) {
        const qsizetype newline = rest.indexOf('\n');
        if (newline < 0) {
            // An unfinished request line is kept: "GET /sys" already gives a method and a path. An
            // unfinished header line is dropped, so a half-received Authorization value is never
            // taken.
            if (lines.isEmpty()) {
                lines.append(WithoutCarriageReturn(rest));
            }
            break;
        }
        lines.append(WithoutCarriageReturn(rest.first(newline)));
        rest = rest.sliced(newline + 1);
    }
    if (complete) {
        lines.removeLast(); // the blank line that ends the head
    }

    bool valid = !lines.isEmpty() && ReadRequestLine(lines.first(), request);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A line that begins with a blank would continue the previous header: not accepted.
        if (lines[i].startsWith(' ') || lines[i].startsWith('\t') || !ReadHeader(lines[i], request)) {
            valid = false;
        }
    }
    if (!complete) {
        // Without a blank line, 8192 bytes are still Incomplete and 8193 are TooLarge, which
        // bounds how much a caller has to collect.
        request.State =
            bytes.size() > MaxRequestBytes || headEnd >= 0 ? ReadState::TooLarge : ReadState::Incomplete;
    } else {
        request.State = valid ? ReadState::Complete : ReadState::Malformed;
    }
    return request;
}

QByteArray PercentDecode(QByteArrayView text) {
    QByteArray decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both digits must be present and valid, otherwise the "%" is copied as it is: "%41"
        // becomes "A", while "%4" and "100%" stay unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded.append(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.append(text[i]);
        }
    }
    return decoded;
}

QueryList DecodeQuery(QByteArrayView query) {
    QueryList result;
    while (!query.isEmpty()) {
        const qsizetype ampersand = query.indexOf('&');
        const QByteArrayView part = ampersand < 0 ? query : query.first(ampersand);
        query = ampersand < 0 ? QByteArrayView() : query.sliced(ampersand + 1);
        if (part.isEmpty()) {
            continue;
        }
        const qsizetype equals = part.indexOf('=');
        const QByteArrayView name = equals < 0 ? part : part.first(equals);
        const QByteArrayView value = equals < 0 ? QByteArrayView() : part.sliced(equals + 1);
        // Decoding comes after splitting, so "a%26b=1" is one parameter named "a&b". It also
        // yields bytes before text, so that "%C3%A9" is read as one UTF-8 character.
        result.append({TextOf(PercentDecode(name)), TextOf(PercentDecode(value))});
    }
    return result;
}

// Names are compared exactly, case included. A parameter given without a value returns an empty
// string, an absent one nullopt.
std::optional<QString> QueryValue(const QueryList& query, QStringView name) {
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

AuthResult CheckCredentials(const std::optional<QByteArray>& authorization, QStringView password) {
    if (!authorization) {
        return AuthResult::Missing;
    }
    const QByteArrayView value(*authorization);
    const qsizetype blank = value.indexOf(' ');
    if (blank < 0 || value.first(blank).compare("Basic", Qt::CaseInsensitive) != 0) {
        return AuthResult::Rejected;
    }
    const QByteArray encoded = value.sliced(blank + 1).trimmed().toByteArray();
    // Without this flag the decoder would skip illegal characters and accept damaged input.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || encoded.isEmpty()) {
        return AuthResult::Rejected;
    }
    const QByteArray expected = QByteArrayLiteral("admin:") + password.toUtf8();
    return *decoded == expected ? AuthResult::Accepted : AuthResult::Rejected;
}

QByteArray MaskCredentials(QByteArrayView raw) {
    QByteArray masked;
    masked.reserve(raw.size());
    bool firstLine = true;
    while (!raw.isEmpty()) {
        // Each line is copied with its own ending, so apart from the masked values the text stays
        // byte for byte the same. A last line without a newline is handled too, since Raw may be
        // cut off anywhere.
        const qsizetype newline = raw.indexOf('\n');
        const QByteArrayView lineWithEnd = newline < 0 ? raw : raw.first(newline + 1);
        raw = raw.sliced(lineWithEnd.size());
        const QByteArrayView ending = lineWithEnd.endsWith("\r\n") ? QByteArrayView("\r\n")
                                      : lineWithEnd.endsWith('\n') ? QByteArrayView("\n")
                                                                   : QByteArrayView();
        const QByteArrayView line = lineWithEnd.chopped(ending.size());
        const qsizetype colon = line.indexOf(':');
        // Trimming also catches "Authorization : ...", which ReadHeader refuses but which still
        // ends up in Raw.
        const QByteArrayView name = colon < 0 ? QByteArrayView() : line.first(colon).trimmed();
        const bool isAuthorization =
            !firstLine && (name.compare("Authorization", Qt::CaseInsensitive) == 0 ||
                           name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0);
        firstLine = false;
        if (!isAuthorization) {
            masked.append(lineWithEnd);
            continue;
        }
        // Keep the header name, the blanks and the scheme; hide the rest.
        qsizetype valueStart = colon + 1;
        while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t')) {
            ++valueStart;
        }
        // In "Authorization: Basic abc" the value starts at 15 and the scheme ends at 20, so the
        // line becomes "Authorization: Basic <credentials>". With no blank after the first word,
        // that word may itself be the secret, so the whole value is hidden.
        const qsizetype schemeEnd = line.indexOf(' ', valueStart);
        masked.append(line.first(schemeEnd < 0 ? valueStart : schemeEnd + 1));
        masked.append("<credentials>");
        masked.append(ending);
    }
    return masked;
}

QString TextOf(QByteArrayView bytes) {
    // Stateless makes a character cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // The conversion runs when the decoder's result becomes a QString, so the error can only be
    // asked for after that line.
    if (utf8.hasError()) {
        return QString::fromLatin1(bytes);
    }
    return text;
}

} // namespace routersim
