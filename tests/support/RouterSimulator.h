#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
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

    bool Started() const { return httpPort_ != 0; }
    // What the simulator wrote on its error output when it did not start.
    QString Errors() const { return errors_; }
    quint16 HttpPort() const { return httpPort_; }
    quint16 UdpPort() const { return udpPort_; }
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
    QProcess process_;
    quint16 httpPort_ = 0;
    quint16 udpPort_ = 0;
    QString errors_;
};

} // namespace testsupport
