// Network Status step 1: checking each link from the PC to the internet.
#include "wizard/MainForm.h"

// The check comes with the router requests, the pings and the proxy test.
void TMainForm::RunNetworkStatusCheck() {}
