// Entry point: one copy per user, the language from the command line, then the wizard's windows.
#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/SessionState.h"
#include "app/SingleInstanceLock.h"
#include "ui/WizardApplication.h"
#include "wizard/WizardRun.h"

int main(int argc, char** argv) {
    SingleInstanceLock lock;
    if (lock.Acquire(SingleInstanceLock::DefaultPath()) == SingleInstanceLock::Result::HeldByAnotherCopy) {
        // Another copy runs: end at once, silently.
        return 0;
    }
    Session().LanguageId = ChooseLanguageId(CommandLineText(argc, argv));

    WizardApplication application(argc, argv);
    return RunWizard(application, LanguageResources::DefaultFolders());
}
