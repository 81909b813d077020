// The choices of the connection type panels: the words of each choice check its radio button, and the
// L2TP form's address mode fills or frees the three address boxes.
#include "wizard/MainForm.h"

#include <QLineEdit>
#include <QRadioButton>

void TMainForm::ISSelectDynamicLblClick() {
    ISWANAllPLDynamicRB->setChecked(true);
}

void TMainForm::ISSelectStaticLblClick() {
    ISWANAllPLStaticRB->setChecked(true);
}

void TMainForm::ISSelectPPPoELblClick() {
    ISWANAllPLPPPoERB->setChecked(true);
}

void TMainForm::ISSelectOtherLblClick() {
    ISWANAllPLOtherRB->setChecked(true);
}

void TMainForm::ISSelectPPTPLblClick() {
    ISSelectPPTPRB->setChecked(true);
}

void TMainForm::ISSelectL2TPLblClick() {
    ISSelectL2TPRB->setChecked(true);
}

void TMainForm::ISSelectBigPondLblClick() {
    ISSelectBigPondRB->setChecked(true);
}

void TMainForm::ISSelectTeliaLblClick() {
    ISSelectTeliaRB->setChecked(true);
}

void TMainForm::ISWANL2TPDHCPLblClick() {
    ISWANL2TPDHCPRB->setChecked(true);
}

void TMainForm::ISWANL2TPStaticIPLblClick() {
    ISWANL2TPStaticIPRB->setChecked(true);
}

void TMainForm::ISWANL2TPDHCPRBClick() {
    // The router gets its address from the provider: the three boxes hold the "none" address.
    for (QLineEdit* box : {ISWANL2TPIPEB, ISWANL2TPMaskEB, ISWANL2TPGatewayEB}) {
        box->setText(QStringLiteral("0.0.0.0"));
        box->setEnabled(false);
    }
}

void TMainForm::ISWANL2TPStaticIPRBClick() {
    for (QLineEdit* box : {ISWANL2TPIPEB, ISWANL2TPMaskEB, ISWANL2TPGatewayEB}) {
        box->setEnabled(true);
    }
}
