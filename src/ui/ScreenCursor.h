#pragma once

// The screen cursor: the hourglass while a step works, the normal cursor otherwise. Setting it is not
// counted: one call to normal ends every busy setting before it.
void SetScreenCursorBusy(bool busy);
bool ScreenCursorBusy();
