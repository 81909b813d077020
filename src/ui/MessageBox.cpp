/*
 * Error boxes too go through Show, which blocks until the box is closed or, while recording, adds
 * it to one list shared by all callers.
 */
#include "ui/MessageBox.h"

#include <QApplication>

namespace {
bool recording = false;
std::vector<MessageBox::Shown> recorded;
} // namespace

void MessageBox::Show(const QString& caption, const QString& text, QMessageBox::Icon icon) {
    if (recording) {
        recorded.push_back({caption, text, icon});
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.exec();
}

void MessageBox::ShowError(const QString& message) {
    Show(QApplication::applicationDisplayName(), message, QMessageBox::Critical);
}

void MessageBox::SetRecording(bool on) {
    recording = on;
    // Switching either way drops the noted boxes: take them before turning recording off.
    recorded.clear();
}

std::vector<MessageBox::Shown> MessageBox::TakeRecorded() {
    std::vector<Shown> taken;
    taken.swap(recorded);
    return taken;
}
