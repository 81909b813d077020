/*
 * Turns a left press and release inside the label, or a plain Enter or Space while it has the
 * focus, into one Clicked signal.
 */
#include "ui/ClickLabel.h"

#include "ui/AccessibleControls.h"
#include "ui/FocusMark.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) {
    InstallAccessibleControls();
}

void TClickLabel::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears this, so the left release that
    // follows is no click.
    pressed_ = event->button() == Qt::LeftButton;
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) {
        Q_EMIT Clicked();
    }
}

void TClickLabel::keyPressEvent(QKeyEvent* event) {
    const bool press =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // The keypad's Enter carries KeypadModifier, so that flag is masked out; Ctrl+Enter still goes
    // to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == Qt::NoModifier;
    if (!hasFocus() || !press || !plain) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key clicks once: its repeats are accepted but emit nothing.
    if (!event->isAutoRepeat()) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        Q_EMIT Clicked();
    }
}

void TClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // Painted after the label's own content, so that the ring lies on top.
    QPainter painter(this);
    PaintFocusMark(*this, painter);
}

void TClickLabel::focusInEvent(QFocusEvent* event) {
    update();
    QLabel::focusInEvent(event);
}

void TClickLabel::focusOutEvent(QFocusEvent* event) {
    update();
    QLabel::focusOutEvent(event);
}
