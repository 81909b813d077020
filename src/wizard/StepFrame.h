#pragma once

#include "ui/ScreenCursor.h"
#include "wizard/MainForm.h"

#include <QPointer>

// The frame around a step's work: the busy cursor and the page's Exit, Back and Next disabled while
// the work runs; afterwards the buttons are enabled by the page's rule and the cursor is normal again.
// The keyboard's focus, which leaves a button while it is disabled, goes back to it if it can.
// The frame also closes when an error ends the step early, so the page never stays locked.
class TMainForm::StepFrame {
public:
    StepFrame(TMainForm& form, Page page) : form_(form), page_(page), focusBefore_(form.focusWidget()) {
        SetScreenCursorBusy(true);
        form_.SetPageButtonsEnabled(page_, false);
    }
    ~StepFrame() {
        form_.EnablePageButtonsByRule(page_);
        form_.SettleKeyboardFocus(focusBefore_.data());
        SetScreenCursorBusy(false);
    }
    StepFrame(const StepFrame&) = delete;
    StepFrame& operator=(const StepFrame&) = delete;

private:
    TMainForm& form_;
    Page page_;
    QPointer<QWidget> focusBefore_;
};
