#pragma once

#include "Options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The router's pages and the bytes of its answers. No I/O here.

namespace routersim {

QByteArray startPage();

// The state page: wan_state set to its mode's marker from the table of modes (WanModes.h), and no
// other mode's marker.
QByteArray statePage(WanMode mode);

// The network page with "Gateway=<gateway><BR>" and "Domain Name Server=<dns><BR>".
QByteArray networkPage(const QString& connectionType, const QString& gateway, const QString& dns);

// The system page with "A-String: V1.2;C=<channels>;".
QByteArray sysinfoPage(const QString& channels);

// The answer to a command: "/cgi-bin/rebo" says the router is restarting, others that the settings
// were saved.
QByteArray commandPage(QStringView path);

// A small page for an error status (400, 401, 404, 405, 408).
QByteArray errorPage(int status);

// `body` cut or filled with an HTML comment so that it is exactly `size` bytes long.
QByteArray bodyOfSize(QByteArrayView body, int size);

QByteArray reasonPhrase(int status);

struct ResponseOptions {
    // The status line begins with "XYZZY" instead of "HTTP/1.0".
    bool garbageStatus = false;
};

// A whole answer: status line, Content-Type: text/html, Content-Length, Connection: close, and for
// 401 the WWW-Authenticate challenge, for 405 the allowed method; then the body.
QByteArray httpResponse(int status, QByteArrayView body, ResponseOptions options = {});

} // namespace routersim
