// The checks of the entries of the Internet Setting forms, and the marks beside wrong fields.
#include "app/SessionState.h"
#include "router/RouterCommandText.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "wizard/InputRules.h"
#include "wizard/MainForm.h"
#include "wizard/WirelessSecurity.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <vector>

namespace {

// The two address rules trim, and on success write the trimmed text back into the box. Printable
// and Optional leave the box as typed, so a blank at either end of a password counts as part of
// it.
enum class TextRule { Printable, Optional, IPv4Address, AddressOrHost };

// One field of a form: its box, the field the router commands know it as, its rule and the row of its
// mark (5 pixels below the box's top).
struct FieldCheck {
    // Not const, because the address rules may rewrite the box's text.
    QLineEdit* Box;
    // Matched against the TooLongField of a command that could not be built, to find the box to
    // mark.
    FormField Field;
    TextRule Rule;
    int MarkRow;
};

// The default state, with no panel and no fields, means that there is nothing to check. Panel may
// be null then, so test Fields before using it.
struct FormChecks {
    QWidget* Panel = nullptr;
    std::vector<FieldCheck> Fields;
};

// Rows within ISWLANPL. A failed rule and a command that does not fit place their mark at the same
// row.
constexpr int SsidMarkRow = 55;
constexpr int KeyMarkRow = 215;
// The limit of a network name is 32 bytes. Counting characters is enough here, since a printable
// 7-bit character takes one byte.
constexpr int MaxSsidLength = 32;

// Not a pure test: an address that passes may be trimmed in its box. Run it before the form's
// texts are read for the command.
bool Passes(const FieldCheck& check) {
    switch (check.Rule) {
    case TextRule::Printable:
        return IsPrintableText(check.Box);
    case TextRule::Optional:
        return IsOptionalText(check.Box);
    case TextRule::IPv4Address:
        return IsIPv4AddressText(check.Box);
    case TextRule::AddressOrHost:
        return IsAddressOrHostText(check.Box);
    }
    // Reached only with a value outside the enumeration, which then counts as a failure.
    return false;
}

// The fields of the form of a connection type, top to bottom; none for Dynamic IP or no type.
FormChecks WanFormChecks(const TMainForm& form, int wanType) {
    switch (wanType) {
    case WanTypeStaticIp:
        return {form.ISWANStaticPL,
                {{form.StaticIPEB, FormField::StaticIPEB, TextRule::IPv4Address, 100},
                 {form.StaticMaskEB, FormField::StaticMaskEB, TextRule::IPv4Address, 128},
                 {form.StaticGatewayEB, FormField::StaticGatewayEB, TextRule::IPv4Address, 156},
                 {form.StaticDNS1EB, FormField::StaticDNS1EB, TextRule::IPv4Address, 184},
                 {form.StaticDNS2EB, FormField::StaticDNS2EB, TextRule::IPv4Address, 212}}};
    case WanTypePppoe:
        return {form.ISWANPPPoEPL,
                {{form.PPPoEUsernameEB, FormField::PPPoEUsernameEB, TextRule::Printable, 100},
                 {form.PPPoEPasswordEB, FormField::PPPoEPasswordEB, TextRule::Printable, 128},
                 {form.ISWANPPPoEServiceEB, FormField::ISWANPPPoEServiceEB, TextRule::Optional, 156}}};
    case WanTypePptp:
        return {form.ISWANPPTPPL,
                {{form.ISWANPPTPIPEB, FormField::ISWANPPTPIPEB, TextRule::IPv4Address, 100},
                 {form.ISWANPPTPMaskEB, FormField::ISWANPPTPMaskEB, TextRule::IPv4Address, 128},
                 {form.ISWANPPTPServerIPEB, FormField::ISWANPPTPServerIPEB, TextRule::IPv4Address, 156},
                 {form.ISWANPPTPAccountEB, FormField::ISWANPPTPAccountEB, TextRule::Printable, 184},
                 {form.ISWANPPTPPasswordEB, FormField::ISWANPPTPPasswordEB, TextRule::Printable, 212}}};
    case WanTypeL2tp:
        // Six fields instead of at most five, so the rows start at 85 rather than 100 and keep the
        // step of 28: 85 + 5 * 28 = 225. The server may also be a host name here, while PPTP takes
        // an address only.
        return {form.ISWANL2TPPL,
                {{form.ISWANL2TPIPEB, FormField::ISWANL2TPIPEB, TextRule::IPv4Address, 85},
                 {form.ISWANL2TPMaskEB, FormField::ISWANL2TPMaskEB, TextRule::IPv4Address, 113},
                 {form.ISWANL2TPGatewayEB, FormField::ISWANL2TPGatewayEB, TextRule::IPv4Address, 141},
                 {form.ISWANL2TPServerIPEB, FormField::ISWANL2TPServerIPEB, TextRule::AddressOrHost, 169},
                 {form.ISWANL2TPAccountEB, FormField::ISWANL2TPAccountEB, TextRule::Printable, 197},
                 {form.ISWANL2TPPasswordEB, FormField::ISWANL2TPPasswordEB, TextRule::Printable, 225}}};
    case WanTypeBigPond:
        return {form.ISWANBigPondPL,
                {{form.ISWANBigPondAccountEB, FormField::ISWANBigPondAccountEB, TextRule::Printable, 100},
                 {form.ISWANBigPondPasswordEB, FormField::ISWANBigPondPasswordEB, TextRule::Printable, 128},
                 {form.ISWANBigPondServerEB, FormField::ISWANBigPondServerEB, TextRule::Optional, 156}}};
    case WanTypeTelia:
        return {form.ISWANTeliaPL,
                {{form.ISWANTeliaUsernameEB, FormField::ISWANTeliaUsernameEB, TextRule::Printable, 100},
                 {form.ISWANTeliaPasswordEB, FormField::ISWANTeliaPasswordEB, TextRule::Printable, 128}}};
    default:
        return {};
    }
}

// The outcome of a check: a failure leaves the page's error flag and the code of input errors.
bool Outcome(bool failed) {
    // A pass leaves the session untouched; the Next handler resets the pending flag itself once it
    // moves on.
    if (!failed) {
        return true;
    }
    SessionState& session = Session();
    session.InternetSettingErrorPending = true;
    session.ErrorCode = ErrorId::EntryRefused;
    return false;
}

} // namespace

void TMainForm::ClearInputErrorMarks() {
    inputErrorMarks_.Clear();
}

void TMainForm::AddInputErrorMark(QWidget* panel, int left, int top) {
    inputErrorMarks_.Add(panel, left, top);
}

// Works in two passes: first each field's own rule, then the length of the whole command. The Next
// handler clears the old marks before calling this, and refuses to leave the step on false.
bool TMainForm::ValidateWanSettings() {
    const int wanType = Session().WanType;
    const FormChecks checks = WanFormChecks(*this, wanType);
    if (checks.Fields.empty()) {
        return true;
    }
    bool failed = false;
    // Boxes marked by the first pass, so that the second does not put another mark on the same
    // spot.
    std::vector<const QLineEdit*> marked;
    // Goes on after a failure, so that one click on Next marks all wrong fields. No form has more
    // than six, which stays below the ten marks the table holds.
    for (const FieldCheck& check : checks.Fields) {
        if (!Passes(check)) {
            AddInputErrorMark(checks.Panel, 0, check.MarkRow);
            marked.push_back(check.Box);
            failed = true;
        }
    }

    // A value whose command would not fit is refused too, with a mark on the box to shorten: the
    // router never gets a value cut short.
    const RouterCommand command = BuildWanCommand(Session().RouterUrl, wanType, WanFormTexts());
    if (!command.Built) {
        failed = true;
        for (const FieldCheck& check : checks.Fields) {
            if (check.Field == command.TooLongField &&
                std::find(marked.begin(), marked.end(), check.Box) == marked.end()) {
                AddInputErrorMark(checks.Panel, 0, check.MarkRow);
            }
        }
    }
    return Outcome(failed);
}

// Checks name and key independently, so both can be marked at once, and then tries the command
// with the same texts.
bool TMainForm::ValidateWirelessSettings() {
    bool failed = false;
    bool nameMarked = false;
    bool keyMarked = false;
    // An empty name fails and so does one of 33 characters. Nothing is trimmed, so blanks count
    // towards the length.
    if (!IsTextLengthInRange(WLANSSIDEB, 1, MaxSsidLength)) {
        AddInputErrorMark(ISWLANPL, 0, SsidMarkRow);
        nameMarked = true;
        failed = true;
    }

    // A key rule applies only while the key box is shown.
    if (!WLANKeyEB->isHidden()) {
        // WirelessFormTexts makes the same isHidden test, so the rule and the command agree on
        // whether a key applies. Entries other than Wep64 and WpaPsk have no key rule and pass.
        const int choice = WLANSecurityCB->currentIndex();
        bool keyPasses = true;
        if (choice == Wep64) {
            keyPasses = IsTextOfLength(WLANKeyEB, WepKeyLength);
            if (!keyPasses) {
                LoadPicture(KEYDescIB, u"WEPKEYDESCERR");
            }
        } else if (choice == WpaPsk) {
            keyPasses = IsTextLengthInRange(WLANKeyEB, WpaKeyMinLength, WpaKeyMaxLength);
            if (!keyPasses) {
                LoadPicture(KEYDescIB, u"WPAKEYDESCERR");
            }
        }
        if (!keyPasses) {
            AddInputErrorMark(ISWLANPL, 0, KeyMarkRow);
            keyMarked = true;
            failed = true;
        }
    }

    // Built even when a rule has failed already, so that a value too long for the command is
    // marked in the same round.
    const RouterCommand command = BuildWirelessCommand(Session().RouterUrl, WirelessFormTexts());
    if (!command.Built) {
        failed = true;
        if (command.TooLongField == FormField::WLANSSIDEB && !nameMarked) {
            AddInputErrorMark(ISWLANPL, 0, SsidMarkRow);
        } else if (command.TooLongField == FormField::WLANKeyEB && !keyMarked) {
            AddInputErrorMark(ISWLANPL, 0, KeyMarkRow);
        }
    }
    return Outcome(failed);
}
