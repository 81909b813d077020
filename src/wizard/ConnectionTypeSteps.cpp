// Internet Setting steps 1, 2, 3 and 5: the connection type, its form, and the step before sending.
#include "wizard/MainForm.h"

// The connection type forms come with the router requests and the phonebook import.
void TMainForm::ShowWanTypeStep(bool) {}
void TMainForm::ShowWanSettingsStep(bool) {}
void TMainForm::ShowOtherWanSettingsStep(bool) {}
void TMainForm::ShowReadyToApplyStep() {}
