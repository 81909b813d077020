#pragma once

#include "HttpServer.h"
#include "Options.h"
#include "RequestLog.h"
#include "RouterState.h"
#include "ScenarioFile.h"
#include "UdpResponder.h"

#include <QObject>
#include <QTimer>
#include <memory>

// The simulated router: its settings (command line, then scenario file), its state, its log, its
// web server and its discovery answer, and the restart that /cgi-bin/rebo starts.

namespace routersim {

class Simulator : public QObject {
public:
    explicit Simulator(Settings commandLine, QObject* parent = nullptr);
    ~Simulator() override;

    // Reads the scenario file, opens the log and starts listening. Returns 0, or the exit status
    // with a message: 2 for a bad scenario file, 1 when it cannot listen or write the log.
    int start(QString* error);

    quint16 httpPort() const { return http_.port(); }
    quint16 udpPort() const { return udp_ ? udp_->port() : quint16(0); }

private:
    // Re-reads the scenario file when it changed; a bad file keeps the settings as they were.
    void refreshSettings();
    void takeSettings(const Settings& updated);

    Answer answer(const HttpRequest& request);
    void logRequest(const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                    int status);
    bool mayAnswerDatagram();
    void logDatagram(const QString& peer, QByteArrayView payload, bool answered);

    void beginRestart();
    void endRestart();
    void setPingsIgnored(bool ignored);

    const Settings commandLine_;
    Settings settings_;
    ScenarioFile scenario_;
    RouterState state_;
    RequestLog log_;
    HttpServer http_;
    std::unique_ptr<UdpResponder> udp_;
    QTimer restartTimer_;
    bool restarting_ = false;
    bool pingsIgnored_ = false;
    bool resumeFailed_ = false;
};

} // namespace routersim
