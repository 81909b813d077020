#pragma once

#include "routersim/SimulatorProcess.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

namespace testsupport {

// The router simulator as a real process on 127.0.0.1 with free ports, for one test. It logs every
// request it receives; its scenario file can change its behaviour while it runs. The process ends
// with the object, also when the test fails.
class RouterSimulator {
public:
    explicit RouterSimulator(const QString& password = QStringLiteral("secret"),
                             const QStringList& options = QStringList());
    ~RouterSimulator();
    RouterSimulator(const RouterSimulator&) = delete;
    RouterSimulator& operator=(const RouterSimulator&) = delete;

    bool Started() const { return process_->Started(); }
    // Why the simulator did not start: its first line or what it wrote on its error output.
    QString Errors() const;
    quint16 HttpPort() const { return process_->HttpPort(); }
    quint16 UdpPort() const { return process_->UdpPort(); }
    // "http://127.0.0.1:<port>", as the wizard writes a router's URL.
    std::string Url() const;

    // Replaces the scenario file's lines (one option per line); the simulator reads it at its next
    // request.
    void SetScenario(const QStringList& lines);

    // The log lines of the HTTP requests received so far.
    std::vector<QJsonObject> Requests() const;
    // The decoded query of a logged request, as name/value pairs in order.
    static std::vector<std::pair<QString, QString>> Query(const QJsonObject& request);

private:
    QTemporaryDir dir_;
    std::unique_ptr<SimulatorProcess> process_;
};

} // namespace testsupport
