#pragma once

#include <QMessageBox>
#include <QString>
#include <vector>

// Message boxes of the wizard. Tests switch them to recording: a box is then noted, answered with OK
// at once and never shown, so that a test can assert what the user would have seen.
class MessageBox {
public:
    struct Shown {
        QString Caption;
        QString Text;
        QMessageBox::Icon Icon;
    };

    // A box with one OK button, modal over the application.
    static void Show(const QString& caption, const QString& text, QMessageBox::Icon icon);

    // The standard error box for an error that ended an event handler: the application title as
    // caption, the error's message as text.
    static void ShowError(const QString& message);

    static void SetRecording(bool recording);
    static std::vector<Shown> TakeRecorded();
};
