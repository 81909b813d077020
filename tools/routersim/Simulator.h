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
    int Start(QString* error);

    quint16 HttpPort() const { return http_.Port(); }
    quint16 UdpPort() const { return udp_ ? udp_->Port() : quint16(0); }

private:
    // Re-reads the scenario file when it changed; a bad file keeps the settings as they were.
    void RefreshSettings();
    void TakeSettings(const Settings& updated);

    Answer AnswerRequest(const HttpRequest& request);
    void LogRequest(const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                    int status);
    bool MayAnswerDatagram();
    void LogDatagram(const QString& peer, QByteArrayView payload, bool answered);

    void BeginRestart();
    void EndRestart();
    void SetPingsIgnored(bool ignored);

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
