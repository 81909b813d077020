#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

// Generous: a sanitizer build starts slowly on a busy machine.
constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 10000;

void dieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

SimulatorProcess::SimulatorProcess(const QStringList& arguments) {
    dieWithParent(m_process);
    m_process.setProgram(QStringLiteral(ORVANE_ROUTERSIM));
    m_process.setStandardErrorFile(m_dir.filePath(u"stderr.txt"_s));
    m_process.setArguments(
        QStringList{u"--listen"_s, u"127.0.0.1"_s, u"--port"_s, u"0"_s, u"--udp-port"_s, u"0"_s} + arguments);
    m_process.start();
    if (!m_process.waitForStarted(kStartTimeoutMs)) {
        m_startLine = u"cannot start: "_s + m_process.errorString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    while (!m_process.canReadLine() && clock.elapsed() < kStartTimeoutMs &&
           m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
    }
    if (!m_process.canReadLine()) {
        m_startLine = u"no start line; standard error: "_s + QString::fromUtf8(errorOutput());
        return;
    }
    m_startLine = QString::fromUtf8(m_process.readLine()).trimmed();
    const QStringList parts = m_startLine.split(u' ');
    bool httpOk = false;
    bool udpOk = false;
    if (parts.size() == 3 && parts[0] == u"OK") {
        m_httpPort = parts[1].toUShort(&httpOk);
        m_udpPort = parts[2].toUShort(&udpOk);
    }
    m_started = httpOk && udpOk && m_httpPort != 0;
}

SimulatorProcess::~SimulatorProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(kStopTimeoutMs)) {
            m_process.kill();
            m_process.waitForFinished(kStopTimeoutMs);
        }
    }
}

QByteArray SimulatorProcess::errorOutput() const {
    QFile file(m_dir.filePath(u"stderr.txt"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SimulatorProcess::stop(int signal, int* exitCode, QProcess::ExitStatus* exitStatus) {
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        return false;
    }
    *exitCode = m_process.exitCode();
    *exitStatus = m_process.exitStatus();
    return true;
}

FinishedRun runSimulatorToEnd(const QStringList& arguments, int timeoutMs) {
    QProcess process;
    dieWithParent(process);
    process.start(QStringLiteral(ORVANE_ROUTERSIM), arguments);
    FinishedRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(kStopTimeoutMs);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}
