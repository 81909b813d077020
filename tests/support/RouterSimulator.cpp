#include "RouterSimulator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace testsupport {

RouterSimulator::RouterSimulator(const QString& password, const QStringList& options) {
    SetScenario({});
    QStringList arguments{QStringLiteral("--listen"),   QStringLiteral("127.0.0.1"),
                          QStringLiteral("--port"),     QStringLiteral("0"),
                          QStringLiteral("--udp-port"), QStringLiteral("0"),
                          QStringLiteral("--password"), password,
                          QStringLiteral("--log"),      dir_.filePath(QStringLiteral("requests.jsonl")),
                          QStringLiteral("--scenario"), dir_.filePath(QStringLiteral("scenario"))};
    arguments += options;
    process_.start(QStringLiteral(ORVANE_TEST_ROUTERSIM), arguments);
    const QDeadlineTimer deadline(20000);
    QByteArray output;
    while (!output.contains('\n') && !deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
        process_.waitForReadyRead(100);
        output += process_.readAllStandardOutput();
    }
    const QList<QByteArray> words = output.trimmed().split(' ');
    if (words.size() == 3 && words[0] == "OK") {
        httpPort_ = static_cast<quint16>(words[1].toUInt());
        udpPort_ = static_cast<quint16>(words[2].toUInt());
    } else {
        errors_ = QString::fromUtf8(output + process_.readAllStandardError());
    }
}

RouterSimulator::~RouterSimulator() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
}

std::string RouterSimulator::Url() const {
    return "http://127.0.0.1:" + std::to_string(httpPort_);
}

void RouterSimulator::SetScenario(const QStringList& lines) {
    QFile file(dir_.filePath(QStringLiteral("scenario")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(lines.join(u'\n').toUtf8() + '\n');
    }
}

std::vector<QJsonObject> RouterSimulator::Requests() const {
    std::vector<QJsonObject> requests;
    QFile file(dir_.filePath(QStringLiteral("requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly)) {
        return requests;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (!entry.isEmpty() && !entry.value(QStringLiteral("udp")).toBool()) {
            requests.push_back(entry);
        }
    }
    return requests;
}

std::vector<std::pair<QString, QString>> RouterSimulator::Query(const QJsonObject& request) {
    std::vector<std::pair<QString, QString>> query;
    for (const QJsonValue& pair : request.value(QStringLiteral("query")).toArray()) {
        const QJsonArray both = pair.toArray();
        query.emplace_back(both.at(0).toString(), both.at(1).toString());
    }
    return query;
}

} // namespace testsupport
