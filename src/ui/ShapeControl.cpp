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

void TShapeControl::SetPenColor(const QColor& color) {
    pen_ = color;
    update();
}

void TShapeControl::SetBrushVisible(bool visible) {
    brushVisible_ = visible;
    update();
}

void TShapeControl::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setPen(QPen(pen_, 1));
    if (brushVisible_) {
        painter.setBrush(brush_);
    } else {
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
