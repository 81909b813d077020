/*
 * Leaves the painter untouched unless the mark is due, and otherwise restores its state after
 * drawing.
 */
#include "ui/FocusMark.h"

#include <QPainter>
#include <QWidget>

void PaintFocusMark(const QWidget& control, QPainter& painter) {
    if (!control.hasFocus() || !control.window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        return;
    }
    painter.save();
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // The outline covers one pixel more than the width: on a control 100 wide, pixels 2 to 97.
    const QRect outer = control.rect().adjusted(2, 2, -3, -3);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(outer);
    painter.setPen(QPen(QColor(51, 51, 51), 1));
    painter.drawRect(outer.adjusted(1, 1, -1, -1));
    painter.restore();
}
