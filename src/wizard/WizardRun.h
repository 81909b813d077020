#pragma once

#include <QStringList>
#include <memory>

class QApplication;
class TErrMsgForm;
class TMainForm;
class TProxySettingDlg;

// The wizard's windows, created in the order of start-up: the main window, then the message dialog and
// the proxy dialog. They live until the wizard ends.
struct WizardWindows {
    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TErrMsgForm> ErrMsgForm;
    std::unique_ptr<TProxySettingDlg> ProxySettingDlg;

    WizardWindows();
    ~WizardWindows();
    WizardWindows(WizardWindows&&) noexcept;
    WizardWindows& operator=(WizardWindows&&) noexcept;
};

WizardWindows CreateWizardWindows(const QStringList& resourceFolders);

// Creates the windows, shows the wizard and runs until its main window closes. Always 0: a missing
// language resource file has been reported to the user and ends the run without a window.
int RunWizard(QApplication& application, const QStringList& resourceFolders);
