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

    bool Started() const { return started_; }
    quint16 HttpPort() const { return httpPort_; }
    quint16 UdpPort() const { return udpPort_; }
    // The first line it printed, or a description of why there was none.
    const QString& StartLine() const { return startLine_; }

    // What it wrote to standard error so far.
    QByteArray ErrorOutput() const;

    // Sends `signal` and waits for the program to end; false when it did not end in time.
    bool Stop(int signal, int* exitCode, QProcess::ExitStatus* exitStatus);

private:
    QTemporaryDir dir_; // holds its standard error
    QProcess process_;
    bool started_ = false;
    quint16 httpPort_ = 0;
    quint16 udpPort_ = 0;
    QString startLine_;
};

// Runs the simulator to its end with exactly `arguments` (nothing added).
struct FinishedRun {
    bool Finished = false;
    int ExitCode = -1;
    QByteArray StandardOutput;
    QByteArray StandardError;
};
FinishedRun RunSimulatorToEnd(const QStringList& arguments, int timeoutMs = 20000);
