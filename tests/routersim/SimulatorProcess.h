#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// orvane-routersim running for one test, on 127.0.0.1 with free ports. Stopped when this object
// goes away, and killed by the kernel should the test program itself die first.
class SimulatorProcess {
public:
    // Starts the simulator with `arguments` after "--listen 127.0.0.1 --port 0 --udp-port 0" and
    // waits for its "OK <http-port> <udp-port>" line. started() tells whether that came.
    explicit SimulatorProcess(const QStringList& arguments);
    ~SimulatorProcess();

    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool started() const { return m_started; }
    quint16 httpPort() const { return m_httpPort; }
    quint16 udpPort() const { return m_udpPort; }
    // The first line it printed, or a description of why there was none.
    const QString& startLine() const { return m_startLine; }

    // What it wrote to standard error so far.
    QByteArray errorOutput() const;

    // Sends `signal` and waits for the program to end; false when it did not end in time.
    bool stop(int signal, int* exitCode, QProcess::ExitStatus* exitStatus);

private:
    QTemporaryDir m_dir; // holds its standard error
    QProcess m_process;
    bool m_started = false;
    quint16 m_httpPort = 0;
    quint16 m_udpPort = 0;
    QString m_startLine;
};

// Runs the simulator to its end with exactly `arguments` (nothing added).
struct FinishedRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};
FinishedRun runSimulatorToEnd(const QStringList& arguments, int timeoutMs = 20000);
