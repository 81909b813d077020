#include "HttpRequest.h"

#include <QStringDecoder>
#include <algorithm>

namespace routersim {

namespace {

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        if (!isTokenChar(c)) {
            return false;
        }
    }
    return true;
}

bool isVersion(QByteArrayView text) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9';
    };
    return text.size() == 8 && text.startsWith("HTTP/") && digit(text[5]) && text[6] == '.' && digit(text[7]);
}

// Visible ASCII and bytes of multi-byte characters; no blanks, no control characters.
bool isTargetText(QByteArrayView text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

bool isHeaderValueText(QByteArrayView text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

int hexValue(char c) {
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

QByteArrayView withoutCarriageReturn(QByteArrayView line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// Fills the request line's fields as far as they can be read; false when it is not well formed.
bool readRequestLine(QByteArrayView line, HttpRequest& request) {
    const qsizetype firstBlank = line.indexOf(' ');
    const QByteArrayView method = firstBlank < 0 ? line : line.first(firstBlank);
    request.method = textOf(method);
    if (firstBlank < 0) {
        return false;
    }
    const QByteArrayView rest = line.sliced(firstBlank + 1);
    const qsizetype secondBlank = rest.indexOf(' ');
    const QByteArrayView target = secondBlank < 0 ? rest : rest.first(secondBlank);
    request.target = textOf(target);
    const qsizetype questionMark = target.indexOf('?');
    request.path = textOf(questionMark < 0 ? target : target.first(questionMark));
    if (questionMark >= 0) {
        request.query = decodeQuery(target.sliced(questionMark + 1));
    }
    if (secondBlank < 0) {
        return false;
    }
    const QByteArrayView version = rest.sliced(secondBlank + 1);
    request.version = textOf(version);
    return isToken(method) && target.startsWith('/') && isTargetText(target) && isVersion(version);
}

// Reads one header line; false when it is not "name: value".
bool readHeader(QByteArrayView line, HttpRequest& request) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.first(colon))) {
        return false;
    }
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (!isHeaderValueText(value)) {
        return false;
    }
    if (line.first(colon).compare("Authorization", Qt::CaseInsensitive) == 0 && !request.authorization) {
        request.authorization = value.toByteArray();
    }
    return true;
}

} // namespace

HttpRequest parseRequest(QByteArrayView bytes) {
    HttpRequest request;
    const qsizetype crlfEnd = bytes.indexOf("\r\n\r\n");
    const qsizetype lfEnd = bytes.indexOf("\n\n");
    qsizetype headEnd = -1; // index just past the blank line
    if (crlfEnd >= 0 && (lfEnd < 0 || crlfEnd < lfEnd)) {
        headEnd = crlfEnd + 4;
    } else if (lfEnd >= 0) {
        headEnd = lfEnd + 2;
    }
    const bool complete = headEnd >= 0 && headEnd <= kMaxRequestBytes;
    if (complete) {
        request.raw = bytes.first(headEnd).toByteArray();
    } else {
        request.raw = bytes.first(std::min(bytes.size(), kMaxRequestBytes)).toByteArray();
    }

    // The lines of the head; of a head that has not ended, the lines that have, and the request
    // line in any case.
    QList<QByteArrayView> lines;
    QByteArrayView rest(request.raw);
    while (!rest.isEmpty()) {
        const qsizetype newline = rest.indexOf('\n');
        if (newline < 0) {
            if (lines.isEmpty()) {
                lines.append(withoutCarriageReturn(rest));
            }
            break;
        }
        lines.append(withoutCarriageReturn(rest.first(newline)));
        rest = rest.sliced(newline + 1);
    }
    if (complete) {
        lines.removeLast(); // the blank line that ends the head
    }

    bool valid = !lines.isEmpty() && readRequestLine(lines.first(), request);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A line that begins with a blank would continue the previous header: not accepted.
        if (lines[i].startsWith(' ') || lines[i].startsWith('\t') || !readHeader(lines[i], request)) {
            valid = false;
        }
    }
    if (!complete) {
        request.state =
            bytes.size() > kMaxRequestBytes || headEnd >= 0 ? ReadState::TooLarge : ReadState::Incomplete;
    } else {
        request.state = valid ? ReadState::Complete : ReadState::Malformed;
    }
    return request;
}

QByteArray percentDecode(QByteArrayView text) {
    QByteArray decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            decoded.append(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            decoded.append(text[i]);
        }
    }
    return decoded;
}

QueryList decodeQuery(QByteArrayView query) {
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
        result.append({textOf(percentDecode(name)), textOf(percentDecode(value))});
    }
    return result;
}

std::optional<QString> queryValue(const QueryList& query, QStringView name) {
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

AuthResult checkCredentials(const std::optional<QByteArray>& authorization, QStringView password) {
    if (!authorization) {
        return AuthResult::Missing;
    }
    const QByteArrayView value(*authorization);
    const qsizetype blank = value.indexOf(' ');
    if (blank < 0 || value.first(blank).compare("Basic", Qt::CaseInsensitive) != 0) {
        return AuthResult::Rejected;
    }
    const QByteArray encoded = value.sliced(blank + 1).trimmed().toByteArray();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || encoded.isEmpty()) {
        return AuthResult::Rejected;
    }
    const QByteArray expected = QByteArrayLiteral("admin:") + password.toUtf8();
    return *decoded == expected ? AuthResult::Accepted : AuthResult::Rejected;
}

QByteArray maskCredentials(QByteArrayView raw) {
    QByteArray masked;
    masked.reserve(raw.size());
    bool firstLine = true;
    while (!raw.isEmpty()) {
        const qsizetype newline = raw.indexOf('\n');
        const QByteArrayView lineWithEnd = newline < 0 ? raw : raw.first(newline + 1);
        raw = raw.sliced(lineWithEnd.size());
        const QByteArrayView ending = lineWithEnd.endsWith("\r\n") ? QByteArrayView("\r\n")
                                      : lineWithEnd.endsWith('\n') ? QByteArrayView("\n")
                                                                   : QByteArrayView();
        const QByteArrayView line = lineWithEnd.chopped(ending.size());
        const qsizetype colon = line.indexOf(':');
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
        const qsizetype schemeEnd = line.indexOf(' ', valueStart);
        masked.append(line.first(schemeEnd < 0 ? valueStart : schemeEnd + 1));
        masked.append("<credentials>");
        masked.append(ending);
    }
    return masked;
}

QString textOf(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        return QString::fromLatin1(bytes);
    }
    return text;
}

} // namespace routersim
