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
    : QObject(parent), commandLine_(std::move(commandLine)), settings_(commandLine_),
      scenario_(commandLine_.scenarioPath),
      http_(HttpServer::Hooks{
          .answer = [this](const HttpRequest& request) { return answer(request); },
          .log = [this](const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                        int status) { logRequest(request, peer, auth, status); },
          .restartBegun = [this] { beginRestart(); },
      }) {
    restartTimer_.setSingleShot(true);
    restartTimer_.setTimerType(Qt::PreciseTimer);
    connect(&restartTimer_, &QTimer::timeout, this, &Simulator::endRestart);
}

Simulator::~Simulator() {
    if (pingsIgnored_) {
        setPingsIgnored(false);
    }
}

int Simulator::start(QString* error) {
    if (scenario_.isSet()) {
        const ScenarioFile::Content content = scenario_.read();
        if (!content.exists) {
            *error = u"the scenario file %1 does not exist"_s.arg(scenario_.path());
            return 2;
        }
        if (!content.error.isEmpty()) {
            *error = content.error;
            return 2;
        }
        if (const std::optional<QString> problem = applyScenario(settings_, textOf(content.text))) {
            *error = u"scenario %1, %2"_s.arg(scenario_.path(), *problem);
            return 2;
        }
    }
    if (!log_.open(settings_.logPath, error)) {
        return 1;
    }
    if (!http_.listen(settings_.listen, settings_.port, error)) {
        return 1;
    }
    if (settings_.udp) {
        udp_ = std::make_unique<UdpResponder>(UdpResponder::Hooks{
            .mayAnswer = [this] { return mayAnswerDatagram(); },
            .log = [this](const QString& peer, QByteArrayView payload,
                          bool answered) { logDatagram(peer, payload, answered); },
        });
        if (!udp_->bind(settings_.listen, settings_.udpPort, error)) {
            return 1;
        }
    }
    return 0;
}

void Simulator::refreshSettings() {
    if (!scenario_.changed()) {
        return;
    }
    const ScenarioFile::Content content = scenario_.read();
    Settings updated = commandLine_;
    if (!content.error.isEmpty()) {
        warn(content.error + u"; the settings stay as they were"_s);
        return;
    }
    if (!content.exists) {
        warn(u"the scenario file %1 is gone: back to the command line's settings"_s.arg(scenario_.path()));
    } else if (const std::optional<QString> problem = applyScenario(updated, textOf(content.text))) {
        warn(u"scenario %1, %2; the settings stay as they were"_s.arg(scenario_.path(), *problem));
        return;
    }
    takeSettings(updated);
}

void Simulator::takeSettings(const Settings& updated) {
    if (updated.startupDiffers(settings_)) {
        warn(u"the scenario file changed --listen, --port, --log, --udp-port or --no-udp: those take effect "
             u"only at start"_s);
    }
    Settings taken = updated;
    taken.listen = settings_.listen;
    taken.port = settings_.port;
    taken.logPath = settings_.logPath;
    taken.udp = settings_.udp;
    taken.udpPort = settings_.udpPort;
    if (taken.wanMode != settings_.wanMode) {
        // The line changed: what the router detects counts again, not the last command.
        state_.forgetCommandMode();
    }
    settings_ = taken;
}

Answer Simulator::answer(const HttpRequest& request) {
    refreshSettings();
    return respond(request, settings_, state_);
}

void Simulator::logRequest(const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                           int status) {
    const AuthResult result = auth.value_or(checkCredentials(request.authorization, settings_.password));
    log_.write(requestLogLine(QDateTime::currentDateTimeUtc(), peer, request, result, status));
}

bool Simulator::mayAnswerDatagram() {
    refreshSettings();
    return !restarting_ && !activeFaults(settings_.faults, {}).udpSilent;
}

void Simulator::logDatagram(const QString& peer, QByteArrayView payload, bool answered) {
    log_.write(datagramLogLine(QDateTime::currentDateTimeUtc(), peer, payload, answered));
}

void Simulator::beginRestart() {
    restarting_ = true;
    if (settings_.restartIcmpSysctl) {
        setPingsIgnored(true);
    }
    restartTimer_.start(settings_.restartMs);
}

void Simulator::endRestart() {
    QString error;
    if (!http_.resume(&error)) {
        if (!resumeFailed_) {
            warn(error + u"; trying again"_s);
            resumeFailed_ = true;
        }
        restartTimer_.start(kResumeRetryMs);
        return;
    }
    resumeFailed_ = false;
    restarting_ = false;
    if (pingsIgnored_) {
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
    pingsIgnored_ = ignored && written;
}

} // namespace routersim
