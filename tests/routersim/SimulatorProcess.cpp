/*
 * Runs the simulator program as a child process, either in the background for the life of an
 * object or to its end in one call. The constructor returns once a start line is read, the child
 * ends or the wait runs out; a failed start is kept as text in startLine_. Standard error goes to
 * a file in the object's temporary folder, so it can be read repeatedly while the child runs.
 */
#include "SimulatorProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {

// Generous: a sanitizer build starts slowly on a busy machine.
constexpr int StartTimeoutMs = 20000;
constexpr int StopTimeoutMs = 10000;

// Must be called before start(): the modifier runs in the child before the program is loaded, and
// the death signal stays set across that load.
void DieWithParent(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

SimulatorProcess::SimulatorProcess(const QStringList& arguments) {
    DieWithParent(process_);
    process_.setProgram(QStringLiteral(ORVANE_ROUTERSIM));
    process_.setStandardErrorFile(dir_.filePath(u"stderr.txt"_s));
    process_.setArguments(
        QStringList{u"--listen"_s, u"127.0.0.1"_s, u"--port"_s, u"0"_s, u"--udp-port"_s, u"0"_s} + arguments);
    process_.start();
    if (!process_.waitForStarted(StartTimeoutMs)) {
        startLine_ = u"cannot start: "_s + process_.errorString();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // A read may bring only part of a line, so this goes on in slices of 100 ms.
    while (!process_.canReadLine() && clock.elapsed() < StartTimeoutMs &&
           process_.state() == QProcess::Running) {
        process_.waitForReadyRead(100);
    }
    if (!process_.canReadLine()) {
        startLine_ = u"no start line; standard error: "_s + QString::fromUtf8(ErrorOutput());
        return;
    }
    startLine_ = QString::fromUtf8(process_.readLine()).trimmed();
    const QStringList parts = startLine_.split(u' ');
    bool httpOk = false;
    bool udpOk = false;
    if (parts.size() == 3 && parts[0] == u"OK") {
        httpPort_ = parts[1].toUShort(&httpOk);
        udpPort_ = parts[2].toUShort(&udpOk);
    }
    // "OK 8080 0" counts as started, "OK 0 8080" does not.
    started_ = httpOk && udpOk && httpPort_ != 0;
}

SimulatorProcess::~SimulatorProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(StopTimeoutMs)) {
            process_.kill();
            process_.waitForFinished(StopTimeoutMs);
        }
    }
}

QByteArray SimulatorProcess::ErrorOutput() const {
    QFile file(dir_.filePath(u"stderr.txt"_s));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On false both outputs are left untouched.
bool SimulatorProcess::Stop(int signal, int* exitCode, QProcess::ExitStatus* exitStatus) {
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    if (!process_.waitForFinished(StopTimeoutMs)) {
        return false;
    }
    *exitCode = process_.exitCode();
    *exitStatus = process_.exitStatus();
    return true;
}

FinishedRun RunSimulatorToEnd(const QStringList& arguments, int timeoutMs) {
    QProcess process;
    DieWithParent(process);
    process.start(QStringLiteral(ORVANE_ROUTERSIM), arguments);
    FinishedRun run;
    run.Finished = process.waitForFinished(timeoutMs);
    if (!run.Finished) {
        process.kill();
        process.waitForFinished(StopTimeoutMs);
        return run;
    }
    // A crash gives -1, which no normal exit on this platform does.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.StandardOutput = process.readAllStandardOutput();
    run.StandardError = process.readAllStandardError();
    return run;
}
