/*
 * Builds the router's HTML pages and wraps a finished body in the bytes of an HTTP answer. The
 * page functions share the frame made by Page and differ in the content they hand it. HttpResponse
 * comes last, because it counts the body to write Content-Length: a footer or a change of size by
 * BodyOfSize has to be applied before it.
 */
#include "Pages.h"

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

// The pieces are inserted as they are, so callers must pass text from the settings through
// HtmlEscaped first.
QByteArray Page(QByteArrayView title, QByteArrayView head, QByteArrayView content) {
    QByteArray html = "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html\">\n<title>"_ba;
    html += title;
    html += "</title>\n"_ba;
    html += head;
    html += "</head>\n<body>\n"_ba;
    html += content;
    html += "</body>\n</html>\n"_ba;
    return html;
}

QByteArray HtmlEscaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

QByteArray StartPage() {
    return Page("Orvane Brevant"_ba, {},
                "<h1>Orvane Brevant</h1>\n"
                "<p>Welcome to your router's settings.</p>\n"
                "<ul>\n"
                "<li><a href=\"/brevant.htm?rf=0004\">Status</a></li>\n"
                "<li><a href=\"/brevant.htm?rf=0020\">Network</a></li>\n"
                "<li><a href=\"/sysinfo.htm\">System information</a></li>\n"
                "</ul>\n"_ba);
}

QByteArray StatePage(WanMode mode) {
    // Marker and visible text come from the same row, so the script and the page cannot disagree
    // about the mode.
    const WanModeRow& row = WanModeRowOf(mode);
    return Page("Orvane Brevant - Status"_ba,
                "<script type=\"text/javascript\">\nvar wan_state=\""_ba + row.StateMarker.toByteArray() +
                    "\";\n</script>\n"_ba,
                "<h1>Status</h1>\n<p>Internet: "_ba + row.StateText.toByteArray() + "</p>\n"_ba);
}

QByteArray NetworkPage(const QString& connectionType, const QString& address, const QString& gateway,
                       const QString& dns) {
    // Built apart so that an empty address removes the whole line instead of leaving a label
    // without a value.
    const QByteArray addressLine =
        address.isEmpty() ? QByteArray() : "IP Address="_ba + HtmlEscaped(address) + "<BR>\n"_ba;
    return Page("Orvane Brevant - Network"_ba, {},
                "<h1>Network</h1>\n<p>\nConnection Type="_ba + HtmlEscaped(connectionType) + "<BR>\n"_ba +
                    addressLine + "Gateway="_ba + HtmlEscaped(gateway) + "<BR>\nDomain Name Server="_ba +
                    HtmlEscaped(dns) + "<BR>\n</p>\n"_ba);
}

QByteArray SysinfoPage(const QString& channels) {
    return Page("Orvane Brevant - System"_ba, {},
                "<h1>System information</h1>\n<p>\nModel: Brevant<BR>\nA-String: V1.2;C="_ba +
                    HtmlEscaped(channels) + ";<BR>\n</p>\n"_ba);
}

QByteArray CommandPage(QStringView path) {
    if (path == u"/cgi-bin/rebo") {
        return Page("Orvane Brevant"_ba, {}, "<h1>Restarting</h1>\n<p>The router is restarting.</p>\n"_ba);
    }
    return Page("Orvane Brevant"_ba, {}, "<h1>Saved</h1>\n<p>Your settings were saved.</p>\n"_ba);
}

QByteArray ErrorPage(int status) {
    // Used as both title and heading, for example "404 Not Found".
    const QByteArray title = QByteArray::number(status) + ' ' + ReasonPhrase(status);
    QByteArray text;
    switch (status) {
    case 401:
        text = "Please sign in with the router's user name and password."_ba;
        break;
    case 404:
        text = "This page does not exist."_ba;
        break;
    default:
        text = "The request could not be handled."_ba;
        break;
    }
    return Page(title, {}, "<h1>"_ba + title + "</h1>\n<p>"_ba + text + "</p>\n"_ba);
}

// `size` must not be negative. A longer body is cut at that byte, even in the middle of a tag; a
// shorter one is filled after its end.
QByteArray BodyOfSize(QByteArrayView body, int size) {
    if (body.size() >= size) {
        return body.first(size).toByteArray();
    }
    QByteArray filled = body.toByteArray();
    const qsizetype missing = size - body.size();
    // "<!--" and "-->" with its newline take 4 bytes each, so a comment needs at least 8. A body
    // of 100 bytes filled to 120 lacks 20: 4, then 12 letters, then 4. Gaps of 1 to 7 bytes get
    // newlines.
    if (missing < 8) {
        filled.append(missing, '\n');
    } else {
        filled.append("<!--");
        filled.append(missing - 8, 'o');
        filled.append("-->\n");
    }
    return filled;
}

QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK"_ba;
    case 400:
        return "Bad Request"_ba;
    case 401:
        return "Unauthorized"_ba;
    case 404:
        return "Not Found"_ba;
    case 405:
        return "Method Not Allowed"_ba;
    case 408:
        return "Request Timeout"_ba;
    default:
        return "Error"_ba;
    }
}

QByteArray UnsetClockFooter() {
    return "<!-- Brevant firmware V1.2 (c) 2000-2009 -->\n"_ba;
}

QByteArray HttpResponse(int status, QByteArrayView body, ResponseOptions options) {
    // Only the protocol name changes; the code and reason still follow, as in "XYZZY 200 OK".
    QByteArray response = options.GarbageStatus ? "XYZZY "_ba : "HTTP/1.0 "_ba;
    response += QByteArray::number(status) + ' ' + ReasonPhrase(status) + "\r\n"_ba;
    if (options.UnsetClockDate) {
        response += "Date: Sat, 01 Jan 2000 00:00:00 GMT\r\n"_ba;
    }
    response += "Content-Type: text/html\r\n"_ba;
    // The length is in bytes, which is right for UTF-8 text where a character may take several.
    response += "Content-Length: "_ba + QByteArray::number(body.size()) + "\r\n"_ba;
    response += "Connection: close\r\n"_ba;
    // The Basic challenge is what makes a browser ask for a user name and password.
    if (status == 401) {
        response += "WWW-Authenticate: Basic realm=\"Orvane Brevant\"\r\n"_ba;
    }
    if (status == 405) {
        response += "Allow: GET\r\n"_ba;
    }
    // The empty line ends the headers, so any new header must be added above it.
    response += "\r\n"_ba;
    response += body;
    return response;
}

} // namespace routersim
