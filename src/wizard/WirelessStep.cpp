// Internet Setting step 4: the wireless network name, channel and security.
#include "wizard/MainForm.h"

// The wireless form comes with the router's channel read.
void TMainForm::ShowWirelessStep(bool) {}
