#include "ui/HandlerGuard.h"

#include "ui/MessageBox.h"
#include "ui/ScreenCursor.h"

#include <stdexcept>

void ReportHandlerError(std::exception_ptr error) {
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        message = QString::fromLocal8Bit(known.what());
    } catch (...) {
        // An error of unknown kind is shown as one with an empty message.
    }
    // The handler ended early: do not leave the user with the busy cursor.
    SetScreenCursorBusy(false);
    MessageBox::ShowError(message);
}
