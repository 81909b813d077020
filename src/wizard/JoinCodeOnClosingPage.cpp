// The closing page's QR code of the wireless network the router took in this run: phones join the
// network by scanning it. The code carries the key on purpose; the key is never written anywhere,
// and the code's accessible name names the network only.
#include "router/RouterCommandText.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/SpokenTexts.h"
#include "wizard/MainForm.h"
#include "wizard/WifiJoinCode.h"
#include "wizard/WirelessSecurity.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QtMath>
#include <algorithm>

namespace {

// The code is drawn with as many whole pixels per module as fit into this square of the right-hand
// column, below the step list; the caption follows below it.
constexpr int CodeBox = 160;
constexpr int ColumnLeft = 530;
constexpr int ColumnWidth = 180;
constexpr int CodeTop = 152;
constexpr int CaptionGap = 6;

WifiJoinSecurity JoinSecurity(int securityIndex) {
    switch (securityIndex) {
    case Wep64:
        return WifiJoinSecurity::Wep;
    case WpaPsk:
        return WifiJoinSecurity::WpaPsk;
    default:
        return WifiJoinSecurity::None;
    }
}

} // namespace

void TMainForm::KeepSentWireless(const WirelessSettingsForm& form) {
    sentJoinText_ = WifiJoinText(JoinSecurity(form.SecurityIndex), form.WLANSSIDEB, form.WLANKeyEB);
    // The form's texts are printable 7-bit characters.
    sentWirelessName_ = QString::fromLatin1(form.WLANSSIDEB);
}

void TMainForm::ForgetSentWireless() {
    sentJoinText_.clear();
    sentWirelessName_.clear();
    HideJoinCode();
}

void TMainForm::ShowJoinCode() {
    if (sentJoinText_.empty()) {
        HideJoinCode();
        return;
    }
    // One pixel per module first, to learn the code's size in modules (with its quiet zone).
    const std::optional<QImage> measured = DrawQrCode(sentJoinText_, 1);
    if (!measured) {
        HideJoinCode();
        return;
    }
    const int modulePixels = std::max(1, CodeBox / measured->width());
    // Whole device pixels per module, so that the code stays sharp at any device pixel ratio.
    const qreal ratio = devicePixelRatioF();
    const int deviceModulePixels = std::max(1, qFloor(modulePixels * ratio));
    std::optional<QImage> code = DrawQrCode(sentJoinText_, deviceModulePixels);
    if (!code) {
        HideJoinCode();
        return;
    }
    code->setDevicePixelRatio(ratio);
    const QSize size = code->deviceIndependentSize().toSize();
    NetworkStatusJoinCodeIB->setPixmap(QPixmap::fromImage(*code));
    NetworkStatusJoinCodeIB->setGeometry(ColumnLeft + (ColumnWidth - size.width()) / 2, CodeTop, size.width(),
                                         size.height());
    NetworkStatusJoinCodeIB->setAccessibleName(SpokenText(u"SPOKEN.joinCode").arg(sentWirelessName_));
    NetworkStatusJoinCodeIB->show();

    NetworkStatusJoinCaptionIB->move(ColumnLeft, CodeTop + size.height() + CaptionGap);
    ShowPicture(NetworkStatusJoinCaptionIB, u"NSP2QRMSG");
}

void TMainForm::HideJoinCode() {
    if (NetworkStatusJoinCodeIB == nullptr) {
        return;
    }
    NetworkStatusJoinCodeIB->hide();
    NetworkStatusJoinCodeIB->clear();
    NetworkStatusJoinCodeIB->setAccessibleName(QString());
    NetworkStatusJoinCaptionIB->hide();
}
