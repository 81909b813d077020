#include "ui/ShapeControl.h"

#include <QPainter>

TShapeControl::TShapeControl(QWidget* parent) : QWidget(parent) {
    // Shapes are pictures of state, not targets of the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShapeControl::SetBrushColor(const QColor& color) {
    brush_ = color;
    update();
}

void TShapeControl::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setPen(QPen(pen_, 1));
    painter.setBrush(brush_);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
