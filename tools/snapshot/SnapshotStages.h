#pragma once

#include <QString>
#include <functional>

class QWidget;
class TMainForm;

// Every step of each page of the wizard, and both dialogs with each of their message pictures, staged
// one after the other in the wizard's windows as the user sees them. The steps whose work talks to the
// network (the device detection, the connection type detection, the sending and the status check) are
// not run: they are staged with the pictures and sample entries that the steps show, in the order the
// window shows them, so that no stage reaches the network. Each message dialog is shown for an error
// code of its picture, and the proxy dialog for a proxy of the session, so that each dialog itself sets
// up what it shows. orvane-snapshot saves each stage as a picture; the tests look at each through the
// accessibility layer.

// Called once for each stage, after it has been painted, with the window that shows it (the main window
// or a dialog) and the stage's name ("install-device-1", "message-ERRIDPWD", ...).
using StageVisitor = std::function<void(QWidget& window, const QString& name)>;

// Walks the stages in the shown wizard of `form` (started with ShowWizard, on Install Device step 1).
// Returns how many problems it met (a message box that came, a dialog or error code missing), each told
// on standard error.
int VisitEveryStage(TMainForm& form, const StageVisitor& visit);
