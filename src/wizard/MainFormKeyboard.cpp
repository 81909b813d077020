// The keyboard in the main window. Tab moves through the controls of the page in front only (the pages
// lie on top of each other, all shown), in the order they stand: the inputs of the step, the finish
// picture, Exit, Back, Next; Enter or Space presses the picture button that has the focus. Qt skips a
// disabled or hidden control. When a step's work ends, or a page comes to the front, or the window is
// enabled again after a message, the focus goes back where it was if it can, otherwise to the step's
// first input, else to Next, Back, Exit in that order: never to a disabled button, and never to a
// control the user cannot see.
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QEvent>
#include <vector>

namespace {

bool TakesTabFocus(const QWidget* control) {
    return control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) != 0;
}

} // namespace

void TMainForm::SetUpKeyboard() {
    for (QWidget* page : {InstallDevicePL, InternetSettingPL, NetworkStatusPL}) {
        // A page brought to the front is told so by a ZOrderChange event.
        page->installEventFilter(this);
    }
    UpdatePageButtonFocus();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ZOrderChange &&
        (watched == InstallDevicePL || watched == InternetSettingPL || watched == NetworkStatusPL)) {
        if (watched != InstallDevicePL) {
            EnsureAllPagesBuilt(); // a later page comes to the front
        }
        UpdatePageButtonFocus();
        SettleKeyboardFocus(nullptr);
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled()) {
        SettleKeyboardFocus(nullptr);
    }
}

QWidget* TMainForm::FrontPageWidget() const {
    // Siblings are kept in stacking order: the last page among the children lies in front.
    QWidget* front = nullptr;
    for (QObject* child : children()) {
        if (child == InstallDevicePL || child == InternetSettingPL || child == NetworkStatusPL) {
            front = static_cast<QWidget*>(child);
        }
    }
    return front;
}

std::vector<TPictureControl*> TMainForm::PageButtons(const QWidget* page) const {
    // In the order the focus falls back to them; the later pages have none until they are built.
    if (page == InstallDevicePL) {
        return {InstallDeviceNextBtnIB, InstallDeviceBackBtnIB, InstallDeviceExitBtnIB};
    }
    if (!allPagesBuilt_) {
        return {};
    }
    if (page == InternetSettingPL) {
        return {InternetSettingNextBtnIB, InternetSettingBackBtnIB, InternetSettingExitBtnIB};
    }
    if (page == NetworkStatusPL) {
        return {NetworkStatusStep2ImgIB, NetworkStatusNextBtnIB, NetworkStatusBackBtnIB,
                NetworkStatusExitBtnIB};
    }
    return {};
}

void TMainForm::UpdatePageButtonFocus() {
    // The buttons of the pages behind are not Tab stops: they are shown, but covered.
    const QWidget* front = FrontPageWidget();
    for (const QWidget* page : {InstallDevicePL, InternetSettingPL, NetworkStatusPL}) {
        for (TPictureControl* button : PageButtons(page)) {
            button->setFocusPolicy(page == front ? Qt::TabFocus : Qt::NoFocus);
        }
    }
}

bool TMainForm::CanTakeKeyboardFocus(const QWidget* control) const {
    const QWidget* front = FrontPageWidget();
    return control != nullptr && front != nullptr && front->isAncestorOf(control) && TakesTabFocus(control);
}

QWidget* TMainForm::DefaultKeyboardFocus() const {
    QWidget* front = FrontPageWidget();
    if (front == nullptr) {
        return nullptr;
    }
    // The step's inputs first, in the order the design made them; then the page's buttons.
    const QList<QWidget*> controls = front->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        if (qobject_cast<TPictureControl*>(control) == nullptr && CanTakeKeyboardFocus(control)) {
            return control;
        }
    }
    for (TPictureControl* button : PageButtons(front)) {
        if (CanTakeKeyboardFocus(button)) {
            return button;
        }
    }
    return nullptr;
}

void TMainForm::SettleKeyboardFocus(QWidget* before) {
    if (!isVisible() || !isEnabled()) {
        return; // a message holds the window; the focus settles when it is enabled again
    }
    QWidget* target = nullptr;
    if (CanTakeKeyboardFocus(before)) {
        target = before;
    } else if (CanTakeKeyboardFocus(focusWidget())) {
        target = focusWidget();
    } else {
        target = DefaultKeyboardFocus();
    }
    if (target != nullptr && target != focusWidget()) {
        target->setFocus(Qt::OtherFocusReason);
    }
}
