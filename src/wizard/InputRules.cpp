#include "wizard/InputRules.h"

#include "app/RouterText.h"

#include <QLineEdit>
#include <algorithm>
#include <arpa/inet.h>

namespace {

constexpr qsizetype MaxAddressLength = 15;
constexpr qsizetype MaxLabelLength = 63;

bool IsPrintableCharacter(QChar c) {
    return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 0x20;
}

bool IsLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool IsHostLabel(QStringView label) {
    if (label.isEmpty() || label.size() > MaxLabelLength || label.front() == u'-' || label.back() == u'-') {
        return false;
    }
    for (const QChar c : label) {
        if (!IsLetterOrDigit(c) && c != u'-') {
            return false;
        }
    }
    return true;
}

void WriteBack(QLineEdit* box, const QString& trimmed) {
    if (box->text() != trimmed) {
        box->setText(trimmed);
    }
}

} // namespace

bool IsPrintable(QStringView text) {
    for (const QChar c : text) {
        if (!IsPrintableCharacter(c)) {
            return false;
        }
    }
    return true;
}

QStringView TrimmedOfBlanks(QStringView text) {
    while (!text.isEmpty() && IsBlankOrControl(text.front())) {
        text = text.sliced(1);
    }
    while (!text.isEmpty() && IsBlankOrControl(text.back())) {
        text.chop(1);
    }
    return text;
}

std::optional<QString> TrimmedIPv4Address(QStringView text) {
    const QStringView trimmed = TrimmedOfBlanks(text);
    if (trimmed.isEmpty() || trimmed.size() > MaxAddressLength || !IsPrintable(trimmed)) {
        return std::nullopt;
    }
    // The strict dotted-decimal parser: exactly four decimal numbers and nothing after them. The text
    // is sent to the router as it stands, so forms that other parsers read as octal or hexadecimal, or
    // with text after a blank, are not addresses here.
    const std::string bytes = CheckedRouterText(trimmed);
    in_addr address{};
    if (inet_pton(AF_INET, bytes.c_str(), &address) != 1 || address.s_addr == INADDR_NONE) {
        return std::nullopt;
    }
    if (trimmed.count(u'.') != 3) {
        return std::nullopt;
    }
    return trimmed.toString();
}

std::optional<QString> TrimmedHostName(QStringView text) {
    const QStringView trimmed = TrimmedOfBlanks(text);
    if (trimmed.isEmpty() || trimmed.size() > MaxHostNameLength) {
        return std::nullopt;
    }
    QStringView last;
    for (const QStringView label : trimmed.tokenize(u'.')) {
        if (!IsHostLabel(label)) {
            return std::nullopt;
        }
        last = label;
    }
    // A name whose last label is a number is a malformed address, not a host name.
    if (std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit(); })) {
        return std::nullopt;
    }
    return trimmed.toString();
}

bool IsPrintableText(const QLineEdit* box) {
    const QString text = box->text();
    return !text.isEmpty() && IsPrintable(text);
}

bool IsTextOfLength(const QLineEdit* box, int length) {
    const QString text = box->text();
    return text.size() == length && IsPrintable(text);
}

bool IsTextLengthInRange(const QLineEdit* box, int minimum, int maximum) {
    const QString text = box->text();
    return text.size() >= minimum && text.size() <= maximum && IsPrintable(text);
}

bool IsOptionalText(const QLineEdit* box) {
    return IsPrintable(box->text());
}

bool IsIPv4AddressText(QLineEdit* box) {
    const std::optional<QString> address = TrimmedIPv4Address(box->text());
    if (!address) {
        return false;
    }
    WriteBack(box, *address);
    return true;
}

bool IsAddressOrHostText(QLineEdit* box) {
    if (IsIPv4AddressText(box)) {
        return true;
    }
    // The server is appended to the router's command without escapes: only a host name's own
    // characters can stand there without changing the command.
    const std::optional<QString> host = TrimmedHostName(box->text());
    if (!host) {
        return false;
    }
    WriteBack(box, *host);
    return true;
}
