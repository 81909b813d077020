/*
 * Wraps Qt's event delivery in a catch-all: an exception leaving a handler is reported, and the
 * event is returned as not handled.
 */
#include "ui/WizardApplication.h"

#include "ui/HandlerGuard.h"

WizardApplication::WizardApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("orvane-wizard"));
}

bool WizardApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportHandlerError(std::current_exception());
        return false;
    }
}
