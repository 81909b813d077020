/*
 * Defines the log categories and turns values into text that fits a log line. SetVerboseLog
 * switches the filter and the line pattern together; the other functions only compute a text, by
 * table lookup, by escaping or by cutting a URL.
 */
#include "app/RunLog.h"

#include <algorithm>
#include <array>

// Warnings and above only by default: the stages log at the info level, so nothing of them shows.
Q_LOGGING_CATEGORY(DetectionLog, "orvane.detection", QtWarningMsg)
Q_LOGGING_CATEGORY(RouterLog, "orvane.router", QtWarningMsg)
Q_LOGGING_CATEGORY(ProbesLog, "orvane.probes", QtWarningMsg)
Q_LOGGING_CATEGORY(ApplyLog, "orvane.apply", QtWarningMsg)
Q_LOGGING_CATEGORY(StatusLog, "orvane.status", QtWarningMsg)
Q_LOGGING_CATEGORY(ProxyLog, "orvane.proxy", QtWarningMsg)

namespace {

// Qt's own pattern, and the verbose one with the time of day. QT_MESSAGE_PATTERN, when set, wins over
// both.
constexpr const char* PlainPattern = "%{if-category}%{category}: %{endif}%{message}";
constexpr const char* VerbosePattern = "%{time hh:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}";

// The position is the number looked up, so 2 gives "Static IP"; reordering the entries would
// mislabel the log and the reports.
constexpr std::array<const char*, 8> WanTypeNames{
    "no connection type", "Dynamic IP", "Static IP", "PPPoE", "PPTP", "L2TP", "BigPond", "Telia"};
constexpr std::string_view HexDigits = "0123456789abcdef";

constexpr std::array<const char*, 3> SecurityNames{"no security", "WEP 64-bit", "WPA-PSK"};

template <std::size_t Size> std::string NameOf(const std::array<const char*, Size>& names, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < names.size()) {
        return names.at(static_cast<std::size_t>(index));
    }
    return "unknown (" + std::to_string(index) + ")";
}

} // namespace

void SetVerboseLog(bool verbose) {
    // An empty rule text drops the rule set before, and the categories fall back to their warning
    // level. The rule names only the info level, so debug messages stay off.
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("orvane.*.info=true") : QString());
    qSetMessagePattern(QString::fromLatin1(verbose ? VerbosePattern : PlainPattern));
}

std::string PrintableText(std::string_view text) {
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        // Plain char may be signed; as unsigned, a byte such as 0xE9 shifts to the digits e and 9
        // rather than to a negative index.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well (\x5c), so a \x in the result always begins an escape.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            printable += c;
        } else {
            printable += "\\x";
            printable += HexDigits.at(byte >> 4);
            printable += HexDigits.at(byte & 0x0F);
        }
    }
    return printable;
}

std::string WanTypeText(int wanType) {
    return NameOf(WanTypeNames, wanType);
}

std::string SecurityText(int securityIndex) {
    return NameOf(SecurityNames, securityIndex);
}

std::string UrlPathForLog(std::string_view url) {
    std::string_view rest = url;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        // The host, with whatever stands before an "@", ends at the path or the query.
        rest.remove_prefix(std::min(rest.find_first_of("/?#"), rest.size()));
    }
    const std::size_t queryAt = rest.find_first_of("?#");
    std::string path = PrintableText(rest.substr(0, queryAt));
    if (path.empty()) {
        path = "/";
    }
    if (queryAt != std::string_view::npos) {
        path += "?(query not shown)";
    }
    return path;
}
