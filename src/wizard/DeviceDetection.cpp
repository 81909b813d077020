// Install Device step 4: finding the router on the local network and logging in to it.
#include "wizard/MainForm.h"

void TMainForm::RunDeviceDetection() {
    // The detection needs the adapter read, the discovery broadcast and the router login, which come
    // with the network probes; until then step 4 shows nothing and fails nothing.
}
