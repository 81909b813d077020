/*
 * Fills the shared wizard dialog with a disabled proxy box whose text is read from the session at
 * each showing. The base class calls CreateInput before the window becomes visible, so FormShow,
 * run from showEvent, finds InputEB made. OK closes the dialog and hands control to the stored
 * follow-up.
 */
#include "dialogs/ProxySettingDlg.h"

#include "app/ErrorCodes.h"
#include "app/RouterText.h"
#include "app/SessionState.h"
#include "ui/HandlerGuard.h"
#include "ui/PictureCatalog.h"
#include "ui/SpokenTexts.h"

#include <QLineEdit>
#include <QPushButton>
#include <string_view>

namespace {

constexpr std::string_view Scheme = "http://";

} // namespace

TProxySettingDlg::TProxySettingDlg(QWidget* mainWindow)
    : TWizardDialog(mainWindow, QStringLiteral("ProxySetting")) {
    setObjectName(QStringLiteral("ProxySettingDlg"));
    // Makes OKBBtn, which is null until then, so the connect must come after it.
    CreateControls();
    connect(OKBBtn, &QPushButton::clicked, this, Guarded([this](bool) { OKBBtnClick(); }));
}

void TProxySettingDlg::CreateInput() {
    InputEB = new QLineEdit(this);
    InputEB->setObjectName(QStringLiteral("InputEB"));
    InputEB->setGeometry(245, 109, 193, 19);
    InputEB->setFrame(false);
    InputEB->setReadOnly(true);
    InputEB->setEnabled(false);
    InputEB->setFont(DialogFont(11, true));
    // The box cannot be used, but the user must be able to read which proxy is meant.
    QPalette palette = InputEB->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(51, 51, 51));
    palette.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    InputEB->setPalette(palette);
    InputEB->setAccessibleName(SpokenText(u"ERRNSPROXY.caption"));
}

void TProxySettingDlg::SetFollowUp(std::function<void()> networkStatusNextBtnIBClick) {
    followUp_ = std::move(networkStatusNextBtnIBClick);
}

void TProxySettingDlg::showEvent(QShowEvent* event) {
    TWizardDialog::showEvent(event);
    try {
        FormShow();
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
}

void TProxySettingDlg::FormShow() {
    if (!messageLoaded_) {
        // The message of the unreachable proxy, from the catalogue of error codes.
        LoadMessage(*FindErrorCodeRow(ErrorId::ProxyUnreachable));
        // Set only after the load, so a load that throws is tried again at the next showing.
        messageLoaded_ = true;
    }
    OKBBtn->setFocus();
    const std::string& address = Session().ProxyAddress;
    const std::string_view shown =
        address.size() > Scheme.size() ? std::string_view(address).substr(Scheme.size()) : std::string_view();
    // The address holds the host as the system names it (see ReadBrowserProxy).
    InputEB->setText(FromSystemText(shown));
}

// The follow-up runs last: a dialog it shows disables the main window, which enabling afterwards
// would undo.
void TProxySettingDlg::OKBBtnClick() {
    EnableMainWindow();
    hide();
    Session().NetworkStatusStep = 0;
    if (followUp_) {
        followUp_();
    }
}
