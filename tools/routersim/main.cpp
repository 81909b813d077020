// orvane-routersim: stands in for the router, for the tests and the demo. See README.md beside this
// file, or run it with --help.
#include "CommandLine.h"
#include "Simulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Global because a signal handler gets no context argument; the read end is 0, the write end 1.
int quitPipe[2] = {-1, -1};

// Only write is called, since little else is allowed inside a signal handler. The result can be
// ignored: if the pipe is full, a wake-up is already waiting in it.
extern "C" void OnQuitSignal(int) {
    const char byte = 'q';
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so that the program exits as after a normal run.
bool QuitOnSignals(QCoreApplication& app, QSocketNotifier*& notifier) {
    // Non-blocking keeps the handler from ever stalling on a full pipe and lets the reading loop
    // below end once the pipe is empty.
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        // Bytes left in the pipe would make the notifier fire again.
        while (::read(quitPipe[0], &byte, 1) > 0) {
        }
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-routersim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_ROUTERSIM_VERSION));

    const routersim::CommandLine commandLine = routersim::ParseCommandLine(QCoreApplication::arguments());
    if (commandLine.Outcome == routersim::CommandLine::Action::Exit) {
        std::fputs(qPrintable(commandLine.Output), stdout);
        std::fputs(qPrintable(commandLine.Error), stderr);
        return commandLine.ExitCode;
    }

    QSocketNotifier* notifier = nullptr;
    // Set up before Start, so a signal that arrives during start-up waits in the pipe until the
    // event loop runs.
    if (!QuitOnSignals(app, notifier)) {
        std::perror("orvane-routersim: cannot handle signals");
        return 1;
    }

    routersim::Simulator simulator(commandLine.RunSettings);
    QString error;
    if (const int status = simulator.Start(&error); status != 0) {
        std::fprintf(stderr, "orvane-routersim: %s\n", qPrintable(error));
        return status;
    }
    // Printed only once the sockets are bound, with the ports they report; the second is 0 without
    // UDP. The flush matters when stdout is a pipe, which is buffered until full.
    std::printf("OK %u %u\n", unsigned(simulator.HttpPort()), unsigned(simulator.UdpPort()));
    std::fflush(stdout);

    const int status = QCoreApplication::exec();
    // The notifier goes before the descriptor it watches is closed.
    delete notifier;
    ::close(quitPipe[0]);
    ::close(quitPipe[1]);
    return status;
}
