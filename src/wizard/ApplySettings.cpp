// Internet Setting step 6: sending the settings, restarting the router and waiting for it.
#include "wizard/MainForm.h"

// Sending comes with the router commands.
void TMainForm::ApplySettings() {}
