/*
 * Runs a router simulator process for a test and talks to it through two files in a temporary
 * folder: a scenario file written here and a log of JSON lines read back here. The process gets
 * both paths at its start, so a test can change the scenario and read the log while it runs.
 */
#include "RouterSimulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace testsupport {

RouterSimulator::RouterSimulator(const QString& password, const QStringList& options) {
    // Written before the process starts, so the path it is given already exists; an empty list
    // gives a file with a single newline.
    SetScenario({});
    process_ = std::make_unique<SimulatorProcess>(
        QStringList{QStringLiteral("--password"), password, QStringLiteral("--log"),
                    dir_.filePath(QStringLiteral("requests.jsonl")), QStringLiteral("--scenario"),
                    dir_.filePath(QStringLiteral("scenario"))} +
        options);
}

RouterSimulator::~RouterSimulator() = default;

QString RouterSimulator::Errors() const {
    return process_->StartLine() + u'\n' + QString::fromUtf8(process_->ErrorOutput());
}

std::string RouterSimulator::Url() const {
    return "http://127.0.0.1:" + std::to_string(HttpPort());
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
    // The empty piece after the last newline, like a line that is not complete JSON, parses to an
    // empty object and is skipped.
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
