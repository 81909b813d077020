#include "Capture.h"

#include <QDeadlineTimer>

Capture::Capture(const QString& namespaceName, const QStringList& arguments) {
    m_process.setProgram(QStringLiteral("ip"));
    m_process.setArguments(QStringList{QStringLiteral("netns"), QStringLiteral("exec"), namespaceName,
                                       QStringLiteral(NETPROBE_CAPTURE)} +
                           arguments);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_problem = m_process.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    while (!m_output.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        m_output += m_process.readAllStandardOutput();
    }
    if (m_output.startsWith("OK\n")) {
        m_listening = true;
        m_output.remove(0, 3);
        return;
    }
    m_problem = QString::fromUtf8(m_output + m_process.readAllStandardError());
}

Capture::~Capture() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QList<QMap<QString, QString>> Capture::Finish(int count, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // What the process wrote while the test ran the event loop is read already.
    m_output += m_process.readAllStandardOutput();
    while (m_output.count('\n') < count && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        m_output += m_process.readAllStandardOutput();
    }
    m_process.terminate();
    m_process.waitForFinished(5000);
    m_output += m_process.readAllStandardOutput();

    QList<QMap<QString, QString>> arrivals;
    for (const QByteArray& line : m_output.split('\n')) {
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
