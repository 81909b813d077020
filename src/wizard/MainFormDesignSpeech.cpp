// The window design's words for assistive technology: the edit boxes, lists and radio buttons are
// named by the words of the panel picture beside them, in the wizard's language (the pictures
// themselves are named as they load, see ui/PictureCatalog.h).
#include "ui/PictureControl.h"
#include "ui/SpokenTexts.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// On Linux Qt names a drop-down list by its current entry and leaves its caption to a label whose buddy
// it is ("labelled by", as a QLabel beside it would be): each list gets such a label over the caption's
// words in the panel picture, without text or background of its own, since the picture shows the words.
void AddCaptionLabel(QComboBox* list, QRect captionPlace) {
    auto* caption = new QLabel(list->parentWidget());
    caption->setObjectName(list->objectName() + QStringLiteral("Caption"));
    caption->setGeometry(captionPlace);
    caption->setAttribute(Qt::WA_TranslucentBackground);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setAccessibleName(list->accessibleName());
    caption->setBuddy(list);
    caption->stackUnder(list);
}

} // namespace

void TMainForm::NameFormControls() {
    const char16_t* const ipAddress = u"FIELD.ipAddress";
    const char16_t* const subnetMask = u"FIELD.subnetMask";
    const char16_t* const gateway = u"FIELD.gateway";
    const char16_t* const userName = u"FIELD.userName";
    const char16_t* const password = u"FIELD.password";
    // The control, the catalogue key of its name and of its longer description (a choice's note, a
    // field's hint).
    const struct {
        QWidget* Control;
        const char16_t* Name;
        const char16_t* Description;
    } named[] = {
        {ISWANAllPLDynamicRB, u"ISWAN1PL.dynamic", u"ISWAN1PL.dynamicNote"},
        {ISWANAllPLStaticRB, u"ISWAN1PL.static", u"ISWAN1PL.staticNote"},
        {ISWANAllPLPPPoERB, u"ISWAN1PL.pppoe", u"ISWAN1PL.pppoeNote"},
        {ISWANAllPLOtherRB, u"ISWAN1PL.other", u"ISWAN1PL.otherNote"},
        {ISSelectPPTPRB, u"ISWAN2PL.pptp", u"ISWAN2PL.pptpNote"},
        {ISSelectL2TPRB, u"ISWAN2PL.l2tp", u"ISWAN2PL.l2tpNote"},
        {ISSelectBigPondRB, u"ISWAN2PL.bigpond", u"ISWAN2PL.bigpondNote"},
        {ISSelectTeliaRB, u"ISWAN2PL.telia", u"ISWAN2PL.teliaNote"},
        {StaticIPEB, ipAddress, nullptr},
        {StaticMaskEB, subnetMask, nullptr},
        {StaticGatewayEB, gateway, nullptr},
        {StaticDNS1EB, u"ISSTATICPL.dns1", nullptr},
        {StaticDNS2EB, u"ISSTATICPL.dns2", nullptr},
        {PPPoEUsernameEB, userName, nullptr},
        {PPPoEPasswordEB, password, nullptr},
        {ISWANPPPoEServiceEB, u"ISPPPOEPL.service", u"FIELD.optional"},
        {ISWANPPTPIPEB, ipAddress, nullptr},
        {ISWANPPTPMaskEB, subnetMask, nullptr},
        {ISWANPPTPServerIPEB, u"ISPPTPPL.server", nullptr},
        {ISWANPPTPAccountEB, userName, nullptr},
        {ISWANPPTPPasswordEB, password, nullptr},
        {ISWANL2TPDHCPRB, u"ISL2TPPL.dynamic", u"ISL2TPPL.mode"},
        {ISWANL2TPStaticIPRB, u"ISL2TPPL.static", u"ISL2TPPL.mode"},
        {ISWANL2TPIPEB, ipAddress, nullptr},
        {ISWANL2TPMaskEB, subnetMask, nullptr},
        {ISWANL2TPGatewayEB, gateway, nullptr},
        {ISWANL2TPServerIPEB, u"ISL2TPPL.server", u"ISL2TPPL.serverHint"},
        {ISWANL2TPAccountEB, userName, nullptr},
        {ISWANL2TPPasswordEB, password, nullptr},
        {ISWANBigPondAccountEB, userName, nullptr},
        {ISWANBigPondPasswordEB, password, nullptr},
        {ISWANBigPondServerEB, u"ISBIGPONDPL.server", u"FIELD.optional"},
        {ISWANTeliaUsernameEB, userName, nullptr},
        {ISWANTeliaPasswordEB, password, nullptr},
        {WLANSSIDEB, u"ISWLANPL.ssid", u"ISWLANPL.ssidHint"},
        {WLANCHCB, u"ISWLANPL.channel", u"ISWLANPL.channelHint"},
        {WLANSecurityCB, u"ISWLANPL.security", nullptr},
    };
    for (const auto& [control, name, description] : named) {
        control->setAccessibleName(SpokenText(name));
        if (description != nullptr) {
            control->setAccessibleDescription(SpokenText(description));
        }
    }

    AddCaptionLabel(WLANCHCB, {16, 111, 144, 27});
    AddCaptionLabel(WLANSecurityCB, {16, 178, 144, 27});

    // The key box is named by the caption picture beside it, which changes with the security choice,
    // and described by the key's rule, which turns into its error form after a failed check.
    connect(ISWLANWEPKeyIB, &TPictureControl::SpokenTextChanged, this,
            [this] { WLANKeyEB->setAccessibleName(ISWLANWEPKeyIB->accessibleName()); });
    connect(KEYDescIB, &TPictureControl::SpokenTextChanged, this,
            [this] { WLANKeyEB->setAccessibleDescription(KEYDescIB->accessibleName()); });
}
