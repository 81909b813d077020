#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

// netprobe-capture started in a namespace of the home network for one test: what arrived at that
// host, one line per datagram or echo request, as fields ("from", "to", "ttl", "tos", "data"). The
// process ends with the object.
class Capture {
public:
    Capture(const QString& namespaceName, const QStringList& arguments);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Whether it listens; otherwise Problem() says why.
    bool Listening() const { return listening_; }
    QString Problem() const { return problem_; }

    // Waits up to `timeoutMs` until at least `count` arrivals have been reported, ends the capture and
    // returns every arrival reported.
    QList<QMap<QString, QString>> Finish(int count, int timeoutMs = 5000);

private:
    QProcess process_;
    QByteArray output_;
    bool listening_ = false;
    QString problem_;
};
