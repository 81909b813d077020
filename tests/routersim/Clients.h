#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Clients of the simulator for the program tests, all on 127.0.0.1: curl, a plain TCP client that
// sends bytes as they are and reads until the server closes, and a UDP client.

struct CurlResult {
    int ExitCode = -1; // curl's: 0 done, 7 could not connect, 28 gave up waiting
    QByteArray Output; // with -i: the answer's head and body
    QByteArray ErrorOutput;
    qint64 ElapsedMs = 0;
};
// Runs curl with `arguments` (after "-sS -g").
CurlResult RunCurl(const QStringList& arguments, int timeoutMs = 30000);

// "http://127.0.0.1:<port><pathAndQuery>"
QString LocalUrl(quint16 port, const QString& pathAndQuery);

struct RawExchange {
    bool Connected = false;
    bool ClosedByServer = false; // false: the client gave up after its timeout
    QByteArray Received;
    qint64 ElapsedMs = 0;
};
// Connects, sends `request`, reads until the server closes or `timeoutMs` passed.
RawExchange Exchange(quint16 port, const QByteArray& request, int timeoutMs = 10000);

// The request as the wizard's client sends it: HTTP/1.0, Basic credentials of "admin", no Host.
QByteArray WizardRequest(const QByteArray& pathAndQuery, const QByteArray& password);

// The answer's status line (without CR LF), head and body.
struct SplitAnswer {
    QByteArray StatusLine;
    QByteArray Head;
    QByteArray Body;
};
SplitAnswer SplitOf(const QByteArray& answer);

// Sends one datagram from a fresh socket and waits up to `waitMs` for a reply.
std::optional<QByteArray> SendDatagram(quint16 port, const QByteArray& payload, int waitMs);
