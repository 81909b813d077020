#include "Simulator.h"

#include "LogLine.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

constexpr int kResumeRetryMs = 250;

void warn(const QString& message) {
    std::fprintf(stderr, "orvane-routersim: %s\n", qPrintable(message));
    std::fflush(stderr);
}

} // namespace

Simulator::Simulator(Settings commandLine, QObject* parent)
    : QObject(parent), m_commandLine(std::move(commandLine)), m_settings(m_commandLine),
      m_scenario(m_commandLine.scenarioPath),
      m_http(HttpServer::Hooks{
          .answer = [this](const HttpRequest& request) { return answer(request); },
          .log = [this](const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                        int status) { logRequest(request, peer, auth, status); },
          .restartBegun = [this] { beginRestart(); },
      }) {
    m_restartTimer.setSingleShot(true);
    m_restartTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_restartTimer, &QTimer::timeout, this, &Simulator::endRestart);
}

Simulator::~Simulator() {
    if (m_pingsIgnored) {
        setPingsIgnored(false);
    }
}

int Simulator::start(QString* error) {
    if (m_scenario.isSet()) {
        const ScenarioFile::Content content = m_scenario.read();
        if (!content.exists) {
            *error = u"the scenario file %1 does not exist"_s.arg(m_scenario.path());
            return 2;
        }
        if (!content.error.isEmpty()) {
            *error = content.error;
            return 2;
        }
        if (const std::optional<QString> problem = applyScenario(m_settings, textOf(content.text))) {
            *error = u"scenario %1, %2"_s.arg(m_scenario.path(), *problem);
            return 2;
        }
    }
    if (!m_log.open(m_settings.logPath, error)) {
        return 1;
    }
    if (!m_http.listen(m_settings.listen, m_settings.port, error)) {
        return 1;
    }
    if (m_settings.udp) {
        m_udp = std::make_unique<UdpResponder>(UdpResponder::Hooks{
            .mayAnswer = [this] { return mayAnswerDatagram(); },
            .log = [this](const QString& peer, QByteArrayView payload,
                          bool answered) { logDatagram(peer, payload, answered); },
        });
        if (!m_udp->bind(m_settings.listen, m_settings.udpPort, error)) {
            return 1;
        }
    }
    return 0;
}

void Simulator::refreshSettings() {
    if (!m_scenario.changed()) {
        return;
    }
    const ScenarioFile::Content content = m_scenario.read();
    Settings updated = m_commandLine;
    if (!content.error.isEmpty()) {
        warn(content.error + u"; the settings stay as they were"_s);
        return;
    }
    if (!content.exists) {
        warn(u"the scenario file %1 is gone: back to the command line's settings"_s.arg(m_scenario.path()));
    } else if (const std::optional<QString> problem = applyScenario(updated, textOf(content.text))) {
        warn(u"scenario %1, %2; the settings stay as they were"_s.arg(m_scenario.path(), *problem));
        return;
    }
    takeSettings(updated);
}

void Simulator::takeSettings(const Settings& updated) {
    if (updated.startupDiffers(m_settings)) {
        warn(u"the scenario file changed --listen, --port, --log, --udp-port or --no-udp: those take effect "
             u"only at start"_s);
    }
    Settings taken = updated;
    taken.listen = m_settings.listen;
    taken.port = m_settings.port;
    taken.logPath = m_settings.logPath;
    taken.udp = m_settings.udp;
    taken.udpPort = m_settings.udpPort;
    if (taken.wanMode != m_settings.wanMode) {
        // The line changed: what the router detects counts again, not the last command.
        m_state.forgetCommandMode();
    }
    m_settings = taken;
}

Answer Simulator::answer(const HttpRequest& request) {
    refreshSettings();
    return respond(request, m_settings, m_state);
}

void Simulator::logRequest(const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                           int status) {
    const AuthResult result = auth.value_or(checkCredentials(request.authorization, m_settings.password));
    m_log.write(requestLogLine(QDateTime::currentDateTimeUtc(), peer, request, result, status));
}

bool Simulator::mayAnswerDatagram() {
    refreshSettings();
    return !m_restarting && !activeFaults(m_settings.faults, {}).udpSilent;
}

void Simulator::logDatagram(const QString& peer, QByteArrayView payload, bool answered) {
    m_log.write(datagramLogLine(QDateTime::currentDateTimeUtc(), peer, payload, answered));
}

void Simulator::beginRestart() {
    m_restarting = true;
    if (m_settings.restartIcmpSysctl) {
        setPingsIgnored(true);
    }
    m_restartTimer.start(m_settings.restartMs);
}

void Simulator::endRestart() {
    QString error;
    if (!m_http.resume(&error)) {
        if (!m_resumeFailed) {
            warn(error + u"; trying again"_s);
            m_resumeFailed = true;
        }
        m_restartTimer.start(kResumeRetryMs);
        return;
    }
    m_resumeFailed = false;
    m_restarting = false;
    if (m_pingsIgnored) {
        setPingsIgnored(false);
    }
}

void Simulator::setPingsIgnored(bool ignored) {
    QFile sysctl(u"/proc/sys/net/ipv4/icmp_echo_ignore_all"_s);
    const bool written =
        sysctl.open(QIODevice::WriteOnly) && sysctl.write(ignored ? "1\n" : "0\n") == 2 && sysctl.flush();
    if (!written) {
        warn(u"cannot write %1: %2"_s.arg(sysctl.fileName(), sysctl.errorString()));
    }
    m_pingsIgnored = ignored && written;
}

} // namespace routersim
