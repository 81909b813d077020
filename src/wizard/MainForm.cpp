// Start-up, showing and closing of the main window, and the wiring of its event handlers.
#include "wizard/MainForm.h"

#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/RunReport.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "platform/RunCancellation.h"
#include "router/RouterPages.h"
#include "ui/AfterFirstPaint.h"
#include "ui/ClickLabel.h"
#include "ui/HandlerGuard.h"
#include "ui/MessageBox.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/ShapeControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

const QString TMainForm::Caption = QStringLiteral("Orvane Installation CD");

namespace {

const QColor PanelColour(204, 223, 233);
const QColor ErrorTextColour(148, 20, 21);
const QColor FormTextColour(51, 51, 51);

void SetBackgroundColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

TMainForm::TMainForm(const QStringList& resourceFolders)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("MainForm"));
    setFixedSize(720, 480);
    QFont formFont;
    formFont.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    formFont.setPixelSize(12);
    setFont(formFont);

    SessionState& session = Session();
    session.InstallDeviceStep = 0;
    session.InternetSettingStep = 0;
    session.NetworkStatusStep = 0;
    session.AdminPassword.clear();
    session.RouterUrl.clear();
    session.WanGateway.clear();
    session.WanAddress.clear();
    session.WanDns.clear();
    session.ProxyAddress.clear();
    session.NetworkStatusRetryCount = 0;
    session.ResourceLibrary.reset();

    // What the system allows is read when the detection starts (InstallDevicePage.cpp).
    session.IsNtFamily = true;
    session.IsVistaOrLater = false;

    CreateControls();
    // The first frame shows the first page's background and step picture, the largest of its
    // pictures and compiled into the program: they are decoded while the rest of the window is made,
    // from before the language file is taken.
    InstallDeviceBG0IB->StartScreenPicture();
    InstallDeviceStep1IB->StartScreenPicture();

    session.ResourceLibrary = LanguageResources::Load(LanguageFileName(session.LanguageId), resourceFolders);
    if (!session.ResourceLibrary) {
        MessageBox::Show(QStringLiteral("Error"),
                         QStringLiteral("Resource file not found to run this application!\n\n"
                                        "Please run from your installation CD."),
                         QMessageBox::Critical);
    } else if (devicePixelRatioF() > 1.0) {
        // The screen shows the pictures drawn at twice the size: their file is read while the window
        // is made.
        session.ResourceLibrary->ReadTwinsAhead();
    }

    installDeviceFaces_ =
        MakePageFaces(InstallDeviceExitBtnIB, InstallDeviceBackBtnIB, InstallDeviceNextBtnIB);
    ConnectHandlers(Page::InstallDevice);
    // The first page shows only pictures; the later pages' text boxes would load the fonts before the
    // first frame.
    RunAfterFirstPaint(InstallDeviceBG0IB, Guarded([this] {
                           EnsureAllPagesBuilt();
                           TPictureControl::LoadImageReaders();
                       }));

    if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
        move(desktop->availableGeometry().center() - rect().center());
    }
}

TMainForm::~TMainForm() = default;

void TMainForm::SetDialogs(TErrMsgForm* errMsgForm, TProxySettingDlg* proxySettingDlg) {
    errMsgForm_ = errMsgForm;
    proxySettingDlg_ = proxySettingDlg;
    ConnectDialogFollowUps();
}

bool TMainForm::ShowWizard() {
    if (!Session().ResourceLibrary) {
        return false;
    }
    show();
    return true;
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_ || event->spontaneous()) {
        return;
    }
    shownOnce_ = true;
    try {
        FormShow();
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
}

void TMainForm::FormShow() {
    setWindowTitle(Caption);
    QApplication::setApplicationDisplayName(Caption);
    SetTextColour(this, FormTextColour);
    LoadFixedPictures(Page::InstallDevice);
    if (allPagesBuilt_) {
        DressLaterPages();
    }

    InstallDeviceNextBtnIBClick();
    InstallDevicePL->raise();
    PrepareFirstFramePictures();

    // Placed once; the dialogs do not follow the main window when it moves later.
    for (QWidget* dialog : {static_cast<QWidget*>(errMsgForm_), static_cast<QWidget*>(proxySettingDlg_)}) {
        if (dialog != nullptr) {
            dialog->move(x() + 75, y() + 175);
        }
    }
}

void TMainForm::PrepareFirstFramePictures() {
    // What the first frame shows is decoded two at a time before it is painted.
    QList<TPictureControl*> shown;
    for (TPictureControl* control : findChildren<TPictureControl*>()) {
        if (control->isVisibleTo(this)) {
            shown.append(control);
        }
    }
    TPictureControl::PrepareScreenPictures(shown);
}

void TMainForm::LoadFixedPictures(Page page) {
    switch (page) {
    case Page::InstallDevice:
        LoadPicture(InstallDeviceStepListIB, u"IDSTEPLIST");
        break;
    case Page::InternetSetting:
        LoadPicture(InternetSettingStepListIB, u"ISSTEPLIST");
        break;
    case Page::NetworkStatus:
        LoadPicture(NetworkStatusStepListIB, u"NSSTEPLIST");
        break;
    }
    PageFaces& faces = page == Page::InstallDevice     ? installDeviceFaces_
                       : page == Page::InternetSetting ? internetSettingFaces_
                                                       : networkStatusFaces_;
    for (FaceButton* button : {&faces.Exit, &faces.Back, &faces.Next}) {
        LoadPicture(button->Control, button->NormalFace);
    }
    if (page == Page::NetworkStatus) {
        LoadPicture(networkStatusFinish_.Control, networkStatusFinish_.NormalFace);
    }
}

void TMainForm::DressLaterPages() {
    LoadFixedPictures(Page::InternetSetting);
    LoadFixedPictures(Page::NetworkStatus);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ISWANAllPLDynamicRB, ISWANAllPLStaticRB, ISWANAllPLPPPoERB, ISWANAllPLOtherRB, ISSelectPPTPRB,
             ISSelectL2TPRB, ISSelectBigPondRB, ISSelectTeliaRB, ISWANL2TPDHCPRB, ISWANL2TPStaticIPRB,
             ISWANAllPL, ISWANStaticPL, ISWANPPPoEPL, ISWANOtherPL, ISWANPPTPPL, ISWANL2TPPL, ISWANBigPondPL,
             ISWANTeliaPL, ISWLANPL}) {
        SetBackgroundColour(control, PanelColour);
    }
    SetTextColour(SSIDErrLbl, ErrorTextColour);
    SetTextColour(WLANKeyErrLbl, ErrorTextColour);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TMainForm::FormClose() {
    // The user who closes the window means "stop": the step under way gives up at once, sends nothing
    // more and shows nothing more, and the requests in flight end now. What the router has received
    // stays as it is. The language file is let go only once the event loop has ended (RunWizard),
    // after the step has unwound.
    RunCancellation::Instance().Cancel();
    StopAllRouterRequests();
    Q_EMIT Closed();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // The window has no keyboard shortcuts; Escape does not close it.
    event->accept();
}

void TMainForm::CloseMessageDialog() {
    if (errMsgForm_ != nullptr && errMsgForm_->isVisible()) {
        errMsgForm_->hide();
    }
}

void TMainForm::ShowMessageDialog() {
    if (RunCancelled()) {
        return; // the window was closed: the step unwinds without a word
    }
    ReportFailure(); // --report: what led to the message
    if (errMsgForm_ != nullptr) {
        errMsgForm_->show();
    }
}

void TMainForm::ShowProxyDialog() {
    if (RunCancelled()) {
        return; // the window was closed: the step unwinds without a word
    }
    ReportFailure(); // --report: what led to the message
    if (proxySettingDlg_ != nullptr) {
        proxySettingDlg_->show();
    }
}

void TMainForm::CloseProxyDialog() {
    if (proxySettingDlg_ != nullptr && proxySettingDlg_->isVisible()) {
        proxySettingDlg_->hide();
    }
}

void TMainForm::ConnectHandlers(Page page) {
    using Handler = void (TMainForm::*)();
    // The picture controls with handlers: their page, what a click runs (none for the backgrounds) and
    // what a mouse move over the control runs.
    const struct {
        Page Of;
        TPictureControl* Control;
        Handler Click;
        Handler Move;
    } handlers[] = {
        {Page::InstallDevice, InstallDeviceNextBtnIB, &TMainForm::InstallDeviceNextBtnIBClick,
         &TMainForm::InstallDeviceNextBtnIBMouseMove},
        {Page::InstallDevice, InstallDeviceBackBtnIB, &TMainForm::InstallDeviceBackBtnIBClick,
         &TMainForm::InstallDeviceBackBtnIBMouseMove},
        {Page::InstallDevice, InstallDeviceExitBtnIB, &TMainForm::InstallDeviceExitBtnIBClick,
         &TMainForm::InstallDeviceExitBtnIBMouseMove},
        {Page::InternetSetting, InternetSettingNextBtnIB, &TMainForm::InternetSettingNextBtnIBClick,
         &TMainForm::InternetSettingNextBtnIBMouseMove},
        {Page::InternetSetting, InternetSettingBackBtnIB, &TMainForm::InternetSettingBackBtnIBClick,
         &TMainForm::InternetSettingBackBtnIBMouseMove},
        {Page::InternetSetting, InternetSettingExitBtnIB, &TMainForm::InternetSettingExitBtnIBClick,
         &TMainForm::InternetSettingExitBtnIBMouseMove},
        {Page::NetworkStatus, NetworkStatusNextBtnIB, &TMainForm::NetworkStatusNextBtnIBClick,
         &TMainForm::NetworkStatusNextBtnIBMouseMove},
        {Page::NetworkStatus, NetworkStatusBackBtnIB, &TMainForm::NetworkStatusBackBtnIBClick,
         &TMainForm::NetworkStatusBackBtnIBMouseMove},
        {Page::NetworkStatus, NetworkStatusExitBtnIB, &TMainForm::NetworkStatusExitBtnIBClick,
         &TMainForm::NetworkStatusExitBtnIBMouseMove},
        {Page::NetworkStatus, NetworkStatusStep2ImgIB, &TMainForm::NetworkStatusStep2ImgIBClick,
         &TMainForm::NetworkStatusStep2ImgIBMouseMove},
        {Page::InstallDevice, InstallDeviceBG0IB, nullptr, &TMainForm::InstallDeviceBG0IBMouseMove},
        {Page::InternetSetting, InternetSettingBG0IB, nullptr, &TMainForm::InternetSettingBG0IBMouseMove},
        {Page::NetworkStatus, NetworkStatusBG0IB, nullptr, &TMainForm::NetworkStatusBG0IBMouseMove},
    };
    for (const auto& row : handlers) {
        if (row.Of != page) {
            continue;
        }
        const Handler onClick = row.Click;
        const Handler onMove = row.Move;
        if (onClick != nullptr) {
            connect(row.Control, &TPictureControl::Clicked, this,
                    Guarded([this, onClick] { (this->*onClick)(); }));
        }
        connect(row.Control, &TPictureControl::MouseMoved, this,
                Guarded([this, onMove](QPoint, QPoint) { (this->*onMove)(); }));
    }
}

void TMainForm::SetPageButtonsEnabled(Page page, bool enabled) {
    switch (page) {
    case Page::InstallDevice:
        for (TPictureControl* button :
             {InstallDeviceExitBtnIB, InstallDeviceBackBtnIB, InstallDeviceNextBtnIB}) {
            button->setEnabled(enabled);
        }
        break;
    case Page::InternetSetting:
        for (TPictureControl* button :
             {InternetSettingExitBtnIB, InternetSettingBackBtnIB, InternetSettingNextBtnIB}) {
            button->setEnabled(enabled);
        }
        break;
    case Page::NetworkStatus:
        for (TPictureControl* button :
             {NetworkStatusExitBtnIB, NetworkStatusBackBtnIB, NetworkStatusNextBtnIB}) {
            button->setEnabled(enabled);
        }
        break;
    }
}

void TMainForm::EnablePageButtonsByRule(Page page) {
    const SessionState& session = Session();
    switch (page) {
    case Page::InstallDevice:
        InstallDeviceExitBtnIB->setEnabled(true);
        InstallDeviceBackBtnIB->setEnabled(session.InstallDeviceStep != 1);
        InstallDeviceNextBtnIB->setEnabled(!session.InstallDeviceErrorPending);
        break;
    case Page::InternetSetting:
        InternetSettingExitBtnIB->setEnabled(true);
        InternetSettingBackBtnIB->setEnabled(true);
        InternetSettingNextBtnIB->setEnabled(!session.InternetSettingErrorPending);
        break;
    case Page::NetworkStatus:
        NetworkStatusExitBtnIB->setEnabled(true);
        NetworkStatusBackBtnIB->setEnabled(true);
        NetworkStatusNextBtnIB->setEnabled(!session.NetworkStatusErrorPending);
        break;
    }
}
