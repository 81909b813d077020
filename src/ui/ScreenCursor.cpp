/*
 * Drives Qt's stack of override cursors: busy pushes a wait cursor only when the stack is empty,
 * and normal pops until nothing is left on it.
 */
#include "ui/ScreenCursor.h"

#include <QApplication>
#include <QCursor>

void SetScreenCursorBusy(bool busy) {
    if (busy) {
        if (QApplication::overrideCursor() == nullptr) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        }
        return;
    }
    while (QApplication::overrideCursor() != nullptr) {
        QApplication::restoreOverrideCursor();
    }
}

bool ScreenCursorBusy() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}
