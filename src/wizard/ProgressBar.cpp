/*
 * Resets and grows a bar made of two shapes: the width goes to 0 before the filled part is shown,
 * so no earlier progress appears.
 */
#include "wizard/ProgressBar.h"

#include "ui/ShapeControl.h"

namespace {

// The brand blue: blue 140, green 81, red 0.
const QColor FilledColour(0, 81, 140);

} // namespace

void StartProgressBar(TShapeControl* outline, TShapeControl* filled) {
    outline->show();
    filled->SetBrushColor(FilledColour);
    SetProgressWidth(filled, 0);
    filled->show();
}

void SetProgressWidth(TShapeControl* filled, int width) {
    filled->resize(width, filled->height());
}
