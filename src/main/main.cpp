// Entry point: the settings and the language from the command line, one copy per user, then the
// wizard's windows.
#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/ProgramSettings.h"
#include "app/SessionState.h"
#include "app/SingleInstanceLock.h"
#include "platform/ProcessProtection.h"
#include "ui/WizardApplication.h"
#include "wizard/WizardRun.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Before anything is typed: the router's password never lies in a core dump or in reach of another
    // program of the same user.
    ProtectProcessMemory();
    const CommandLineOptions options = ParseCommandLineOptions(argc, argv);
    if (options.Help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    // The language file is read and checked while the rest starts: the settings, the application and
    // its window.
    Session().LanguageId = ChooseLanguageId(CommandLineText(argc, argv));
    const QStringList languageFolders = LanguageResources::DefaultFolders();
    LanguageResources::ReadAhead(LanguageFileName(Session().LanguageId), languageFolders);

    const SettingsOutcome settings = ResolveProgramSettings(options, ReadSettingsFile());
    for (const std::string& warning : settings.Warnings) {
        std::fprintf(stderr, "orvane-wizard: %s\n", warning.c_str());
    }
    if (settings.Error) {
        std::fprintf(stderr, "orvane-wizard: %s (see --help)\n", settings.Error->c_str());
        return 2;
    }
    // --verbose turns the log on here; --report is read at each failure.
    UseProgramSettings(settings.Settings);

    SingleInstanceLock lock;
    if (lock.Acquire(SingleInstanceLock::DefaultPath()) == SingleInstanceLock::Result::HeldByAnotherCopy) {
        // Another copy runs: end at once, silently.
        return 0;
    }

    WizardApplication application(argc, argv);
    return RunWizard(application, languageFolders);
}
