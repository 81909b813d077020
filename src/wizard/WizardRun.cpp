/*
 * Builds the three windows, runs the event loop until the main window reports that it closed, then
 * releases the language resources.
 */
#include "wizard/WizardRun.h"

#include "app/LanguageResources.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "wizard/MainForm.h"

#include <QApplication>

// Defined here because unique_ptr needs the complete window types to destroy them, and the header
// only declares them.
WizardWindows::WizardWindows() = default;
WizardWindows::~WizardWindows() = default;
WizardWindows::WizardWindows(WizardWindows&&) noexcept = default;
WizardWindows& WizardWindows::operator=(WizardWindows&&) noexcept = default;

WizardWindows CreateWizardWindows(const QStringList& resourceFolders) {
    WizardWindows windows;
    windows.MainForm = std::make_unique<TMainForm>(resourceFolders);
    windows.ErrMsgForm = std::make_unique<TErrMsgForm>(windows.MainForm.get());
    windows.ProxySettingDlg = std::make_unique<TProxySettingDlg>(windows.MainForm.get());
    // These plain pointers stay valid when the struct is moved, since only the ownership moves,
    // not the windows.
    windows.MainForm->SetDialogs(windows.ErrMsgForm.get(), windows.ProxySettingDlg.get());
    return windows;
}

int RunWizard(QApplication& application, const QStringList& resourceFolders) {
    {
        // The inner block destroys the windows before the language resources go, also when
        // ShowWizard returns false and the loop is skipped.
        WizardWindows windows = CreateWizardWindows(resourceFolders);
        QObject::connect(windows.MainForm.get(), &TMainForm::Closed, &application, &QCoreApplication::quit);
        if (windows.MainForm->ShowWizard()) {
            application.exec();
        }
    }
    // The language file is let go while the resource system still exists, not at program exit.
    Session().ResourceLibrary.reset();
    return 0;
}
