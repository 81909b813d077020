#pragma once

#include "Options.h"

#include <QString>
#include <QStringList>

// The simulator's command line. No I/O here: the caller prints and exits.

namespace routersim {

struct CommandLine {
    enum class Action { Run, Exit };
    Action Outcome = Action::Run;
    int ExitCode = 0;     // for Exit: 0 after --help or --version, 2 after a bad option
    QString Output;       // for standard output (--help, --version)
    QString Error;        // for standard error
    Settings RunSettings; // for Run: the command line's settings, without the scenario file
};

// `arguments` includes the program name first, as QCoreApplication::arguments() does.
CommandLine ParseCommandLine(const QStringList& arguments);

} // namespace routersim
