// Internet Setting step 4: the wireless network name, channel and security.
#include "app/SessionState.h"
#include "wizard/MainForm.h"
#include "wizard/SecurityChoiceTexts.h"

#include <QComboBox>

// The wireless form comes with the router's channel read.
void TMainForm::ShowWirelessStep(bool) {
    FillSecurityList();
}

void TMainForm::FillSecurityList() {
    WLANSecurityCB->clear();
    const QStringList entries = SecurityChoiceTexts(Session().LanguageId);
    if (entries.isEmpty()) {
        return;
    }
    WLANSecurityCB->addItems(entries);
    WLANSecurityCB->setCurrentIndex(0);
}
