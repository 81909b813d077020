/*
 * Paints a bordered rectangle and links two of them into one progress bar. The outline works out
 * the percentage from both widths; the filled part, when resized, announces that value on the
 * outline's behalf.
 */
#include "ui/ShapeControl.h"

#include "ui/AccessibleControls.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

TShapeControl::TShapeControl(QWidget* parent) : QWidget(parent) {
    InstallAccessibleControls();
    // Shapes are pictures of state, not targets of the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShapeControl::SetBrushColor(const QColor& color) {
    brush_ = color;
    update();
}

void TShapeControl::SetProgressFill(TShapeControl* filled) {
    progressFill_ = filled;
    filled->progressOutline_ = this;
}

int TShapeControl::ProgressPercent() const {
    if (progressFill_.isNull() || width() <= 0) {
        return 0;
    }
    // Half the width is added to round to the nearest percent: 50 of 300 gives (5000 + 150) / 300
    // = 17, not 16.
    return std::clamp((100 * progressFill_->width() + width() / 2) / width(), 0, 100);
}

void TShapeControl::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setPen(QPen(pen_, 1));
    painter.setBrush(brush_);
    // A one-pixel pen draws the right and bottom edges just past the rectangle, so it is shrunk by
    // one to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TShapeControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!progressOutline_.isNull()) {
        QAccessibleValueChangeEvent change(progressOutline_.data(), progressOutline_->ProgressPercent());
        QAccessible::updateAccessibility(&change);
    }
}
