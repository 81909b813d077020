#pragma once

class QPainter;
class QWidget;

// The mark of the keyboard focus on the wizard's own controls (picture buttons, click areas): a ring
// inside the control's edge, a white line with a dark one inside it, so that it shows on light and on
// dark faces. Drawn only while the control has the focus and the keyboard has moved it in the window (Qt's
// Qt::WA_KeyboardFocusChange, as Qt's own styles do): a mouse user never sees it.
void PaintFocusMark(const QWidget& control, QPainter& painter);
