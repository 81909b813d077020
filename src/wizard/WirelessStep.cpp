// Internet Setting step 4: the wireless network name, channel and security.
#include "app/PumpDelay.h"
#include "app/RouterText.h"
#include "app/SessionState.h"
#include "platform/RunCancellation.h"
#include "steps/ChannelListStep.h"
#include "steps/live/LiveStepPorts.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"
#include "wizard/SecurityChoiceTexts.h"
#include "wizard/WirelessSecurity.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <string>

void TMainForm::ShowWirelessStep(bool) {
    FillSecurityList();
    ShowPicture(ISWLANPLBGIB, u"ISWLANPL", ISWLANPL);
    SSIDErrLbl->hide();
    WLANKeyErrLbl->hide();
    // The rebuilt list shows the first entry: the key controls follow it, also when the step is
    // entered again by Back, so that what the page shows is what will be sent.
    ApplySecurityChoice();
    LoadPicture(InternetSettingStepMsgIB, u"ISSTEP3MSG");
    PumpDelay(1); // the page is drawn before the router is asked
    if (RunCancelled()) {
        return;
    }
    FillChannelList();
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

void TMainForm::ApplySecurityChoice() {
    switch (WLANSecurityCB->currentIndex()) {
    case Wep64:
        keyLengthLimit_ = WepKeyLength;
        LoadPicture(ISWLANWEPKeyIB, u"WEPKEY");
        LoadPicture(KEYDescIB, u"WEPKEYDESC");
        break;
    case WpaPsk:
        keyLengthLimit_ = WpaKeyMaxLength;
        LoadPicture(ISWLANWEPKeyIB, u"WPAKEY");
        LoadPicture(KEYDescIB, u"WPAKEYDESC");
        break;
    default:
        // No security, or no entry at all: no key; the length limit stays as it was.
        WLANKeyEB->hide();
        ISWLANWEPKeyIB->hide();
        KEYDescIB->ClearPicture();
        return;
    }
    KeepKeyLengthLimit();
    WLANKeyEB->show();
    ISWLANWEPKeyIB->show();
}

void TMainForm::WLANSecurityCBSelect() {
    ClearInputErrorMarks();
    ApplySecurityChoice();
}

void TMainForm::KeepKeyLengthLimit() {
    // The box's own limit would cut a longer key typed under another choice; the key is never changed
    // here, so the limit only stops typing past the choice's length (or past the longer key's).
    const int limit = std::max(keyLengthLimit_, static_cast<int>(WLANKeyEB->text().size()));
    if (WLANKeyEB->maxLength() != limit) {
        WLANKeyEB->setMaxLength(limit);
    }
}

void TMainForm::FillChannelList() {
    // Once per run: a filled list keeps its entries and its selection.
    if (WLANCHCB->count() > 0) {
        return;
    }
    LiveStepPorts ports;
    ChannelListStep step(ports.Wait, ports.Router);
    const StepOutcome outcome = step.Run();
    if (outcome.End == StepEnd::Cancelled) {
        return; // the window was closed during the read: the list stays empty
    }
    if (outcome.End == StepEnd::Failed) {
        // The router did not answer: Next stays disabled until the step is entered again.
        SessionState& session = Session();
        session.InternetSettingErrorPending = true;
        session.ErrorCode = outcome.Code;
    }
    for (const std::string& channel : step.Channels()) {
        WLANCHCB->addItem(FromRouterText(channel));
    }
    WLANCHCB->setCurrentIndex(step.Chosen() ? static_cast<int>(*step.Chosen()) : -1);
}
