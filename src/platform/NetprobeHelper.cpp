/*
 * Finds the helper program, runs it once as a child process and reduces its end to an outcome and
 * one line of text. RunNetprobeHelper sets a single deadline before the start, and both ways of
 * waiting share it: the event loop where it can run, then blocking slices for whatever time is
 * left. A helper still running after that is killed. Otherwise its exit status decides the
 * outcome, and its output is just detail for HelperResultText. Cancellation is looked at before
 * the start and throughout the wait.
 */
#include "platform/NetprobeHelper.h"

#include "platform/EventPumpingWait.h"
#include "platform/NetprobeProtocol.h"
#include "platform/RunCancellation.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

// The time a helper may take beyond its job's own to start and end, even on a busy machine. It only
// bounds a helper that hangs: one that works ends by itself.
constexpr std::chrono::milliseconds StartAndEndGrace{3000};
// How long an ended helper is given to be collected.
constexpr int CollectMs = 2000;
// How much of its output is read.
constexpr qint64 LineCapacity = 160;
// How often a wait that cannot run the event loop looks at the cancelled state.
constexpr int BlockingSliceMs = 50;

// Handed out by reference, so FindNetprobeHelper reads the same object that
// SetNetprobeHelperForTests writes. There is no lock around it.
std::optional<std::string>& HelperForTests() {
    static std::optional<std::string> path;
    return path;
}

bool IsExecutableFile(const std::filesystem::path& path) {
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Keeps the text before the first newline and replaces bytes outside 0x20 to 0x7e, so
// "ok\tx\nmore" becomes "ok?x" and cannot break a log line.
std::string PrintableLine(const QByteArray& output) {
    std::string line;
    for (const char c : output) {
        if (c == '\n') {
            break;
        }
        line.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    }
    return line;
}

HelperOutcome OutcomeOfStatus(int status) {
    // A status without an enumerator, 9 for example, matches no case and ends as Failed, just like
    // status 1.
    switch (static_cast<NetprobeStatus>(status)) {
    case NetprobeStatus::Answered:
        return HelperOutcome::Answered;
    case NetprobeStatus::Refused:
        return HelperOutcome::Refused;
    case NetprobeStatus::Unavailable:
        return HelperOutcome::Unavailable;
    case NetprobeStatus::NoAnswer:
        return HelperOutcome::NoAnswer;
    case NetprobeStatus::Unreachable:
        return HelperOutcome::Unreachable;
    case NetprobeStatus::NotSent:
        return HelperOutcome::NotSent;
    case NetprobeStatus::Failed:
        break;
    }
    return HelperOutcome::Failed;
}

// Ends the helper and collects it.
void End(QProcess& process) {
    process.kill();
    // Bounded, so that a process that cannot be collected does not hold the caller for good.
    process.waitForFinished(CollectMs);
}

// What ended the wait, with the process still running when it was time or the cancelled run.
enum class WaitEnd { Finished, Deadline, Cancelled };

// Deadline is not final here: it also stands for a wait cut short, by a quitting application or by
// a cancelled run. The caller then sees time left and goes on to WaitBlocking, whose first check
// reports the cancelled run.
WaitEnd WaitRunningEventLoop(QProcess& process, std::chrono::steady_clock::time_point deadline) {
    EventLoopWait wait;
    // The connections come before the state is checked. The other way round, a helper that ended
    // in between would go unnoticed until the deadline.
    QObject::connect(&process, &QProcess::finished, wait.Context(), [&wait] { wait.Finish(); });
    QObject::connect(&process, &QProcess::errorOccurred, wait.Context(),
                     [&wait](QProcess::ProcessError error) {
                         // A process that never started sends no finished signal, so this error
                         // has to end the wait. After a crash finished follows by itself.
                         if (error == QProcess::FailedToStart) {
                             wait.Finish();
                         }
                     });
    QObject::connect(&RunCancellation::Instance(), &RunCancellation::Cancelled, wait.Context(),
                     [&wait] { wait.Finish(); });
    // Finished or failed already (before the connections were made)?
    if (process.state() != QProcess::NotRunning && !RunCancelled() && !wait.Run(deadline)) {
        // The application is quitting: the rest of the wait the blocking way.
        return WaitEnd::Deadline;
    }
    if (RunCancelled()) {
        return WaitEnd::Cancelled;
    }
    return process.state() == QProcess::NotRunning ? WaitEnd::Finished : WaitEnd::Deadline;
}

// Waits in slices of at most 50 ms, so a cancelled run is noticed within about that time: 120 ms
// left become waits of 50, 50 and 20 ms. waitForFinished also updates the process state that the
// loop tests, as no event loop does it here.
WaitEnd WaitBlocking(QProcess& process, std::chrono::steady_clock::time_point deadline) {
    while (process.state() != QProcess::NotRunning) {
        if (RunCancelled()) {
            return WaitEnd::Cancelled;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return WaitEnd::Deadline;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        process.waitForFinished(static_cast<int>(std::min<long long>(left, BlockingSliceMs)));
    }
    return WaitEnd::Finished;
}

} // namespace

std::string FindNetprobeHelper() {
    if (HelperForTests()) {
        // A test path that cannot be executed gives an empty result and does not fall back to the
        // search, so a test never runs the real helper by mistake.
        return IsExecutableFile(*HelperForTests()) ? *HelperForTests() : std::string();
    }
    std::error_code error;
    // The link leads to the running program's own file, so neither the working directory nor PATH
    // affects where the helper is looked for.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / ORVANE_NETPROBE_FROM_BINDIR, folder / NetprobeProgramName}) {
        if (IsExecutableFile(candidate)) {
            // Normalised after the check, which takes out steps such as "bin/../":
            // /usr/bin/../lib/x becomes /usr/lib/x.
            return candidate.lexically_normal().string();
        }
    }
    return {};
}

void SetNetprobeHelperForTests(std::string path) {
    if (path.empty()) {
        HelperForTests().reset();
    } else {
        HelperForTests() = std::move(path);
    }
}

HelperResult RunNetprobeHelper(const std::vector<std::string>& arguments,
                               std::chrono::milliseconds helperTime) {
    if (RunCancelled()) {
        return {HelperOutcome::Cancelled, {}};
    }
    const std::string program = FindNetprobeHelper();
    if (program.empty()) {
        return {HelperOutcome::Missing, {}};
    }
    QStringList words;
    for (const std::string& argument : arguments) {
        // Latin-1 turns each byte into one character, which leaves ASCII arguments unchanged.
        words.append(QString::fromLatin1(argument.data(), static_cast<qsizetype>(argument.size())));
    }
    QProcess process;
    process.setProgram(QFile::decodeName(QByteArray::fromStdString(program)));
    process.setArguments(words);
    // Empty, not inherited: the helper clears its own as well.
    process.setProcessEnvironment(QProcessEnvironment());
    process.setStandardInputFile(QProcess::nullDevice());
    // Standard output stays with this process to be read below, while standard error goes straight
    // to the program's own.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Taken before the start, so the time to launch counts too: a job of 2000 ms gets 5000 ms in
    // all.
    const auto deadline = std::chrono::steady_clock::now() + helperTime + StartAndEndGrace;
    process.start(QIODevice::ReadOnly);

    // Without an event loop Deadline is a mere starting value; the time still left then leads into
    // WaitBlocking.
    WaitEnd end = WaitsRunEventLoop() ? WaitRunningEventLoop(process, deadline) : WaitEnd::Deadline;
    if (end == WaitEnd::Deadline && std::chrono::steady_clock::now() < deadline) {
        end = WaitBlocking(process, deadline);
    }
    // The state is asked once more because the helper may have ended just as time ran out or the
    // run was cancelled. Its real result is then used instead of being thrown away.
    if (end != WaitEnd::Finished && process.state() != QProcess::NotRunning) {
        End(process);
        return {end == WaitEnd::Cancelled ? HelperOutcome::Cancelled : HelperOutcome::TimedOut, {}};
    }
    // Has to come before the exit status is read, as a process that never started has none of its
    // own.
    if (process.error() == QProcess::FailedToStart) {
        return {HelperOutcome::Missing, {}};
    }
    const std::string line = PrintableLine(process.read(LineCapacity));
    // The exit code means something only after a normal exit; after a crash the line printed so
    // far is kept as a hint.
    if (process.exitStatus() != QProcess::NormalExit) {
        return {HelperOutcome::Failed, line};
    }
    return {OutcomeOfStatus(process.exitCode()), line};
}

// Puts the helper's own line in brackets after the outcome: Answered with "reply 412" gives
// "answered (reply 412)". An empty line adds no brackets.
std::string HelperResultText(const HelperResult& result) {
    std::string text;
    switch (result.Outcome) {
    case HelperOutcome::Answered:
        text = "answered";
        break;
    case HelperOutcome::NoAnswer:
        text = "no answer";
        break;
    case HelperOutcome::Unreachable:
        text = "reported unreachable";
        break;
    case HelperOutcome::NotSent:
        text = "the request could not be sent";
        break;
    case HelperOutcome::Unavailable:
        text = "the helper " + std::string(NetprobeProgramName) +
               " could not open or bind its socket (it lacks its capabilities, the adapter is gone or the "
               "port is taken)";
        break;
    case HelperOutcome::Refused:
        text = "the helper " + std::string(NetprobeProgramName) + " refused its arguments";
        break;
    case HelperOutcome::Failed:
        text = "the helper " + std::string(NetprobeProgramName) + " failed";
        break;
    case HelperOutcome::Missing:
        text = "the helper " + std::string(NetprobeProgramName) + " was not found or could not be started";
        break;
    case HelperOutcome::TimedOut:
        text = "the helper " + std::string(NetprobeProgramName) + " did not end in time and was ended";
        break;
    case HelperOutcome::Cancelled:
        text = "cancelled";
        break;
    }
    if (!result.Line.empty()) {
        text += " (" + result.Line + ")";
    }
    return text;
}
