#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace homenet {

// What one command did: whether it started, how it ended and what it printed.
struct CommandResult {
    QStringList Arguments;
    bool Started = false;
    bool TimedOut = false;
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;

    bool Succeeded() const { return Started && !TimedOut && ExitCode == 0; }
    // The command line and its outcome, for a failure message.
    QString Describe() const;
};

// Runs a program with an argument vector (never through a shell) and waits for it, at most
// `timeoutMs`; a command still running then is killed.
CommandResult RunCommand(const QStringList& arguments, int timeoutMs = 30000);

} // namespace homenet
