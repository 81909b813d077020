#include "Capture.h"

#include <QDeadlineTimer>

Capture::Capture(const QString& namespaceName, const QStringList& arguments) {
    process_.setProgram(QStringLiteral("ip"));
    process_.setArguments(QStringList{QStringLiteral("netns"), QStringLiteral("exec"), namespaceName,
                                      QStringLiteral(NETPROBE_CAPTURE)} +
                          arguments);
    process_.start();
    if (!process_.waitForStarted(10000)) {
        problem_ = process_.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    while (!output_.contains('\n') && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        output_ += process_.readAllStandardOutput();
    }
    if (output_.startsWith("OK\n")) {
        listening_ = true;
        output_.remove(0, 3);
        return;
    }
    problem_ = QString::fromUtf8(output_ + process_.readAllStandardError());
}

Capture::~Capture() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QList<QMap<QString, QString>> Capture::Finish(int count, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // What the process wrote while the test ran the event loop is read already.
    output_ += process_.readAllStandardOutput();
    while (output_.count('\n') < count && !deadline.hasExpired() && process_.state() == QProcess::Running) {
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        output_ += process_.readAllStandardOutput();
    }
    process_.terminate();
    process_.waitForFinished(5000);
    output_ += process_.readAllStandardOutput();

    QList<QMap<QString, QString>> arrivals;
    for (const QByteArray& line : output_.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        QMap<QString, QString> fields;
        const QList<QByteArray> words = line.split(' ');
        fields.insert(QStringLiteral("kind"), QString::fromLatin1(words.front()));
        for (const QByteArray& word : words.mid(1)) {
            const qsizetype equals = word.indexOf('=');
            if (equals > 0) {
                fields.insert(QString::fromLatin1(word.left(equals)),
                              QString::fromLatin1(word.mid(equals + 1)));
            }
        }
        arrivals.append(fields);
    }
    return arrivals;
}
