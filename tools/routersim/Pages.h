#pragma once

#include "Options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The router's pages and the bytes of its answers. No I/O here.

namespace routersim {

QByteArray StartPage();

// The state page: wan_state set to its mode's marker from the table of modes (WanModes.h), and no
// other mode's marker.
QByteArray StatePage(WanMode mode);

// The network page with "Gateway=<gateway><BR>" and "Domain Name Server=<dns><BR>".
// The network page; without an address (empty) it has no "IP Address=" line.
QByteArray NetworkPage(const QString& connectionType, const QString& address, const QString& gateway,
                       const QString& dns);

// The system page with "A-String: V1.2;C=<channels>;".
QByteArray SysinfoPage(const QString& channels);

// The answer to a command: "/cgi-bin/rebo" says the router is restarting, others that the settings
// were saved.
QByteArray CommandPage(QStringView path);

// A small page for an error status (400, 401, 404, 405, 408).
QByteArray ErrorPage(int status);

// `body` cut or filled with an HTML comment so that it is exactly `size` bytes long.
QByteArray BodyOfSize(QByteArrayView body, int size);

QByteArray ReasonPhrase(int status);

// The line that ends every page of a router whose clock was never set.
QByteArray UnsetClockFooter();

struct ResponseOptions {
    // The status line begins with "XYZZY" instead of "HTTP/1.0".
    bool GarbageStatus = false;
    // A "Date:" header of 1 January 2000, as a router whose clock was never set sends it.
    bool UnsetClockDate = false;
};

// A whole answer: status line, the date when asked for, Content-Type: text/html, Content-Length,
// Connection: close, and for
// 401 the WWW-Authenticate challenge, for 405 the allowed method; then the body.
QByteArray HttpResponse(int status, QByteArrayView body, ResponseOptions options = {});

} // namespace routersim
