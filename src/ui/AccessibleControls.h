#pragma once

// The project's own controls as assistive technology sees them (Qt's accessibility interfaces, which
// Qt hands on to AT-SPI on Linux): a picture control by its purpose (a button, words, a sign, or a
// decoration hidden from it), a click area as a link or, over a choice's words, hidden (its radio
// button is the control), and the outline of a progress bar as a progress bar from 0 to 100 whose
// filled part is hidden. A picture that lies under a page or panel laid over most of it is hidden too:
// assistive technology reads what the user sees. The controls install this once, when the first of
// them is made.
void InstallAccessibleControls();
