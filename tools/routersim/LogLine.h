#pragma once

#include "HttpRequest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHostAddress>
#include <QString>

// The log's lines: one JSON object each, ended by a newline. No I/O here.
//
//   {"time":"2024-05-01T10:00:00.123Z","peer":"127.0.0.1:40112","request":"GET / HTTP/1.0\r\n
//    Authorization: Basic <credentials>\r\n...","method":"GET","path":"/","query":[["rf","0004"]],
//    "auth":"accepted","status":200}
//   {"time":"...","udp":true,"peer":"127.0.0.1:40113","payload":"QD","answered":true}
//
// The credentials are never written: the request text has them replaced by "<credentials>".

namespace routersim {

// "ip:port", or "[ip]:port" for IPv6.
QString PeerText(const QHostAddress& address, quint16 port);

QString AuthText(AuthResult auth);

// `status` is the code answered, 0 when nothing was answered.
QByteArray RequestLogLine(const QDateTime& time, const QString& peer, const HttpRequest& request,
                          AuthResult auth, int status);

QByteArray DatagramLogLine(const QDateTime& time, const QString& peer, QByteArrayView payload, bool answered);

} // namespace routersim
