/*
 * Runs the simulated router: the web server and the UDP responder call back through hooks, and a
 * request or datagram first picks up a changed scenario file and is then answered from the
 * settings in force. Those settings are the command line's with the scenario applied on top. A
 * restart goes from BeginRestart through a single-shot timer to EndRestart, and restarting_ keeps
 * the UDP side silent in between.
 */
#include "Simulator.h"

#include "LogLine.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

constexpr int ResumeRetryMs = 250;

void Warn(const QString& message) {
    std::fprintf(stderr, "orvane-routersim: %s\n", qPrintable(message));
    std::fflush(stderr);
}

} // namespace

// The member order in the class matters: commandLine_ is declared before settings_ and scenario_,
// which are initialised from it.
Simulator::Simulator(Settings commandLine, QObject* parent)
    : QObject(parent), commandLine_(std::move(commandLine)), settings_(commandLine_),
      scenario_(commandLine_.ScenarioPath),
      http_(HttpServer::Hooks{
          .AnswerRequest = [this](const HttpRequest& request) { return AnswerRequest(request); },
          .Log = [this](const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                        int status) { LogRequest(request, peer, auth, status); },
          .RestartBegun = [this] { BeginRestart(); },
      }) {
    restartTimer_.setSingleShot(true);
    restartTimer_.setTimerType(Qt::PreciseTimer);
    connect(&restartTimer_, &QTimer::timeout, this, &Simulator::EndRestart);
}

// Destruction in the middle of a restart would otherwise leave the host ignoring pings, since the
// timer that undoes it dies with the object.
Simulator::~Simulator() {
    if (pingsIgnored_) {
        SetPingsIgnored(false);
    }
}

// The scenario is applied before anything is opened because it may set the log path, address and
// ports, which stay fixed afterwards.
int Simulator::Start(QString* error) {
    if (scenario_.IsSet()) {
        const ScenarioFile::Content content = scenario_.Read();
        if (!content.Exists) {
            *error = u"the scenario file %1 does not exist"_s.arg(scenario_.Path());
            return 2;
        }
        if (!content.Error.isEmpty()) {
            *error = content.Error;
            return 2;
        }
        if (const std::optional<QString> problem = ApplyScenario(settings_, TextOf(content.Text))) {
            *error = u"scenario %1, %2"_s.arg(scenario_.Path(), *problem);
            return 2;
        }
    }
    if (!log_.Open(settings_.LogPath, error)) {
        return 1;
    }
    if (!http_.Listen(settings_.Listen, settings_.Port, error)) {
        return 1;
    }
    if (settings_.Udp) {
        udp_ = std::make_unique<UdpResponder>(UdpResponder::Hooks{
            .MayAnswer = [this] { return MayAnswerDatagram(); },
            .AnswerDelayMs = [this] { return FaultsFor(settings_.Faults, {}).UdpDelayMs.value_or(0); },
            .Log = [this](const QString& peer, QByteArrayView payload,
                          bool answered) { LogDatagram(peer, payload, answered); },
        });
        if (!udp_->Bind(settings_.Listen, settings_.UdpPort, error)) {
            return 1;
        }
    }
    return 0;
}

void Simulator::RefreshSettings() {
    if (!scenario_.Changed()) {
        return;
    }
    const ScenarioFile::Content content = scenario_.Read();
    // Starts from the command line and not from settings_, so an option deleted from the scenario
    // returns to its command line value.
    Settings updated = commandLine_;
    // Read has already stored the new stamp, so a bad file is warned about once per change and not
    // at every request.
    if (!content.Error.isEmpty()) {
        Warn(content.Error + u"; the settings stay as they were"_s);
        return;
    }
    if (!content.Exists) {
        Warn(u"the scenario file %1 is gone: back to the command line's settings"_s.arg(scenario_.Path()));
    } else if (const std::optional<QString> problem = ApplyScenario(updated, TextOf(content.Text))) {
        Warn(u"scenario %1, %2; the settings stay as they were"_s.arg(scenario_.Path(), *problem));
        return;
    }
    TakeSettings(updated);
}

void Simulator::TakeSettings(const Settings& updated) {
    if (updated.StartupDiffers(settings_)) {
        Warn(u"the scenario file changed --listen, --port, --log, --udp-port or --no-udp: those take effect "
             u"only at start"_s);
    }
    // The startup values are put back so that settings_ keeps describing the sockets and log
    // really in use. The comparison above therefore warns again at each later re-read that still
    // differs from them.
    Settings taken = updated;
    taken.Listen = settings_.Listen;
    taken.Port = settings_.Port;
    taken.LogPath = settings_.LogPath;
    taken.Udp = settings_.Udp;
    taken.UdpPort = settings_.UdpPort;
    if (taken.Mode != settings_.Mode) {
        // The line changed: what the router detects counts again, not the last command.
        state_.ForgetCommandMode();
    }
    settings_ = taken;
}

Answer Simulator::AnswerRequest(const HttpRequest& request) {
    RefreshSettings();
    return Respond(request, settings_, state_);
}

void Simulator::LogRequest(const HttpRequest& request, const QString& peer, std::optional<AuthResult> auth,
                           int status) {
    // Without a result from the server, the credentials are checked here against the current
    // password, so the log line has one in either case.
    const AuthResult result = auth.value_or(CheckCredentials(request.Authorization, settings_.Password));
    log_.Write(RequestLogLine(QDateTime::currentDateTimeUtc(), peer, request, result, status));
}

bool Simulator::MayAnswerDatagram() {
    RefreshSettings();
    // A restart silences the answer whatever the faults say; otherwise an edit to the scenario's
    // faults counts from this very datagram.
    return !restarting_ && !FaultsFor(settings_.Faults, {}).UdpSilent;
}

void Simulator::LogDatagram(const QString& peer, QByteArrayView payload, bool answered) {
    log_.Write(DatagramLogLine(QDateTime::currentDateTimeUtc(), peer, payload, answered));
}

void Simulator::BeginRestart() {
    restarting_ = true;
    if (settings_.RestartIcmpSysctl) {
        SetPingsIgnored(true);
    }
    // Starting a timer that is already running begins its interval anew, so a second restart
    // extends the first.
    restartTimer_.start(settings_.RestartMs);
}

void Simulator::EndRestart() {
    QString error;
    // While the server cannot listen again, restarting_ stays true and the timer tries every 250
    // ms. resumeFailed_ limits the warning to the first failure of a restart.
    if (!http_.Resume(&error)) {
        if (!resumeFailed_) {
            Warn(error + u"; trying again"_s);
            resumeFailed_ = true;
        }
        restartTimer_.start(ResumeRetryMs);
        return;
    }
    resumeFailed_ = false;
    restarting_ = false;
    // Tests what was done and not the RestartIcmpSysctl setting, which a scenario edit may have
    // changed during the restart.
    if (pingsIgnored_) {
        SetPingsIgnored(false);
    }
}

void Simulator::SetPingsIgnored(bool ignored) {
    QFile sysctl(u"/proc/sys/net/ipv4/icmp_echo_ignore_all"_s);
    const bool written =
        sysctl.open(QIODevice::WriteOnly) && sysctl.write(ignored ? "1\n" : "0\n") == 2 && sysctl.flush();
    if (!written) {
        Warn(u"cannot write %1: %2"_s.arg(sysctl.fileName(), sysctl.errorString()));
    }
    pingsIgnored_ = ignored && written;
}

} // namespace routersim
