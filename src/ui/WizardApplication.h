#pragma once

#include <QApplication>

// The application object: an error that escapes an event
// handler is shown in the standard error box instead of ending the program.
class WizardApplication : public QApplication {
    Q_OBJECT
public:
    WizardApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
