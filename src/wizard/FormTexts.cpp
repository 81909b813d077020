// The forms' texts as the router commands take them. The checks admit only printable 7-bit texts, so
// each text that is sent converts to the router's 8-bit text exactly. The same texts also measure the
// commands while the boxes are checked, when a box may still hold a character without an 8-bit form:
// such a box fails its own check, and its text counts one byte a character towards the command.
#include "app/RouterText.h"
#include "router/RouterCommandText.h"
#include "wizard/MainForm.h"
#include "wizard/WirelessSecurity.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

std::string Text(const QLineEdit* box) {
    return RouterTextForMeasuring(box->text());
}

} // namespace

WanSettingsForm TMainForm::WanFormTexts() const {
    WanSettingsForm form;
    form.StaticIPEB = Text(StaticIPEB);
    form.StaticMaskEB = Text(StaticMaskEB);
    form.StaticGatewayEB = Text(StaticGatewayEB);
    form.StaticDNS1EB = Text(StaticDNS1EB);
    form.StaticDNS2EB = Text(StaticDNS2EB);
    form.PPPoEUsernameEB = Text(PPPoEUsernameEB);
    form.PPPoEPasswordEB = Text(PPPoEPasswordEB);
    form.ISWANPPPoEServiceEB = Text(ISWANPPPoEServiceEB);
    form.ISWANPPTPIPEB = Text(ISWANPPTPIPEB);
    form.ISWANPPTPMaskEB = Text(ISWANPPTPMaskEB);
    form.ISWANPPTPServerIPEB = Text(ISWANPPTPServerIPEB);
    form.ISWANPPTPAccountEB = Text(ISWANPPTPAccountEB);
    form.ISWANPPTPPasswordEB = Text(ISWANPPTPPasswordEB);
    form.ISWANL2TPIPEB = Text(ISWANL2TPIPEB);
    form.ISWANL2TPMaskEB = Text(ISWANL2TPMaskEB);
    form.ISWANL2TPGatewayEB = Text(ISWANL2TPGatewayEB);
    form.ISWANL2TPServerIPEB = Text(ISWANL2TPServerIPEB);
    form.ISWANL2TPAccountEB = Text(ISWANL2TPAccountEB);
    form.ISWANL2TPPasswordEB = Text(ISWANL2TPPasswordEB);
    form.ISWANBigPondAccountEB = Text(ISWANBigPondAccountEB);
    form.ISWANBigPondPasswordEB = Text(ISWANBigPondPasswordEB);
    form.ISWANBigPondServerEB = Text(ISWANBigPondServerEB);
    form.ISWANTeliaUsernameEB = Text(ISWANTeliaUsernameEB);
    form.ISWANTeliaPasswordEB = Text(ISWANTeliaPasswordEB);
    return form;
}

WirelessSettingsForm TMainForm::WirelessFormTexts() const {
    WirelessSettingsForm form;
    form.WLANSSIDEB = Text(WLANSSIDEB);
    // The channels are the router's own texts, or numbers.
    form.WLANCHCB = CheckedRouterText(WLANCHCB->currentText());
    // A hidden key box means no security, whatever entry the list shows.
    form.SecurityIndex = WLANKeyEB->isHidden() ? NoSecurity : WLANSecurityCB->currentIndex();
    form.WLANKeyEB = Text(WLANKeyEB);
    return form;
}
