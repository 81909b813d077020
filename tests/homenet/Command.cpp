/*
 * Runs one program to its end or its deadline and keeps the outcome as a value. RunCommand fills
 * the flags of a CommandResult in the order things happen, and Describe tests them in that order
 * to word the result.
 */
#include "Command.h"

#include <QProcess>

namespace homenet {

QString CommandResult::Describe() const {
    QString text = Arguments.join(u' ');
    if (!Started) {
        return text + QStringLiteral(": did not start");
    }
    if (TimedOut) {
        return text + QStringLiteral(": did not end in time");
    }
    text += QStringLiteral(": exit status %1").arg(ExitCode);
    const QString errors = QString::fromUtf8(Errors).trimmed();
    if (!errors.isEmpty()) {
        text += QStringLiteral(": ") + errors;
    }
    return text;
}

CommandResult RunCommand(const QStringList& arguments, int timeoutMs) {
    CommandResult result;
    result.Arguments = arguments;
    if (arguments.isEmpty()) {
        return result;
    }
    QProcess process;
    process.setProgram(arguments.first());
    process.setArguments(arguments.mid(1));
    // A program that asks for input meets the end of file instead of waiting for it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeoutMs)) {
        return result;
    }
    result.Started = true;
    if (!process.waitForFinished(timeoutMs)) {
        result.TimedOut = true;
        process.kill();
        // Lets the killed process end before its output is read and the QProcess is destroyed.
        process.waitForFinished(5000);
    }
    result.Output = process.readAllStandardOutput();
    result.Errors = process.readAllStandardError();
    // After a timeout or a crash ExitCode stays -1.
    if (!result.TimedOut && process.exitStatus() == QProcess::NormalExit) {
        result.ExitCode = process.exitCode();
    }
    return result;
}

} // namespace homenet
