#include "ui/ClickLabel.h"

#include <QMouseEvent>

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) {
    setMouseTracking(true);
}

void TClickLabel::mousePressEvent(QMouseEvent* event) {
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

void TClickLabel::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT MouseMoved(event->position().toPoint());
}

void TClickLabel::leaveEvent(QEvent* event) {
    Q_EMIT MouseLeft();
    QLabel::leaveEvent(event);
}
