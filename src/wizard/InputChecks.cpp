// The checks of the entries of the Internet Setting forms, and the marks beside wrong fields.
#include "wizard/MainForm.h"

// The checks come with the forms they check; until then every entry passes and no mark is placed.
void TMainForm::ClearInputErrorMarks() {}
bool TMainForm::ValidateWanSettings() {
    return true;
}
bool TMainForm::ValidateWirelessSettings() {
    return true;
}
