#pragma once

class TShapeControl;

// The progress bars of the detection and of the sending: an outline and a filled part at the same
// place, the filled part growing from the left.

// Shows the outline and an empty filled part in the bar's colour.
void StartProgressBar(TShapeControl* outline, TShapeControl* filled);
// The filled part's width in pixels.
void SetProgressWidth(TShapeControl* filled, int width);
