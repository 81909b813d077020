#include "dialogs/ErrMsgForm.h"

#include "app/ErrorCodes.h"
#include "app/RouterText.h"
#include "app/RunLog.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"
#include "netprobe/SwitchToDhcp.h"
#include "ui/ClickLabel.h"
#include "ui/HandlerGuard.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/SpokenTexts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

constexpr int PasswordBoxLength = 30;

// The password without the blanks and control characters (codes up to 0x20) at either end.
QString TrimmedPassword(const QString& typed) {
    qsizetype first = 0;
    qsizetype end = typed.size();
    while (first < end && typed.at(first).unicode() <= 0x20) {
        ++first;
    }
    while (end > first && typed.at(end - 1).unicode() <= 0x20) {
        --end;
    }
    return typed.sliced(first, end - first);
}

// The row of the code as the session stands: whether the wizard can switch the adapter decides the
// message of 10010.
const ErrorCodeRow* RowOf(ErrorId code) {
    return FindMessageRow(code, !Session().IsVistaOrLater);
}

// The switch to DHCP, logged with its outcome.
DhcpSwitchOutcome SwitchToDhcpAndLog() {
    RunStep step(DetectionLog(),
                 "the switch of " + PrintableText(Session().AdapterName) + " to DHCP through NetworkManager");
    const DhcpSwitchResult result = SwitchAdapterToDhcp();
    switch (result.Outcome) {
    case DhcpSwitchOutcome::Switched:
        step.Done("switched: " + result.Detail + "; the detection again");
        break;
    case DhcpSwitchOutcome::Denied:
        step.Done("not allowed: " + result.Detail + "; error code " +
                  std::to_string(CodeNumber(ErrorId::DhcpSwitchDenied)));
        break;
    case DhcpSwitchOutcome::Failed:
        step.Done("not switched: " + result.Detail + "; the detection again");
        break;
    case DhcpSwitchOutcome::Cancelled:
        step.Done("stopped: " + result.Detail);
        break;
    }
    return result.Outcome;
}

} // namespace

TErrMsgForm::TErrMsgForm(QWidget* mainWindow) : TWizardDialog(mainWindow, QStringLiteral("ErrMsgForm")) {
    setObjectName(QStringLiteral("ErrMsgForm"));
    CreateControls();
    connect(OKBBtn, &QPushButton::clicked, this, Guarded([this](bool) { OKBBtnClick(); }));
    connect(RBMsgLbl, &TClickLabel::Clicked, this, Guarded([this] { RBMsgLblClick(); }));
}

void TErrMsgForm::CreateInput() {
    InputEB = new QLineEdit(this);
    InputEB->setObjectName(QStringLiteral("InputEB"));
    InputEB->setGeometry(145, 106, 121, 21);
    InputEB->setMaxLength(PasswordBoxLength);
    InputEB->setEchoMode(QLineEdit::Password);
    // The router's password is an 8-bit text: a character that has no 8-bit form cannot be typed,
    // so the password sent is always the one typed.
    InputEB->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x{0}-\\x{FF}]*")), InputEB));
    InputEB->hide();
    // The edit box stands above the message picture, the OK button above all.
    InputEB->stackUnder(OKBBtn);
    // Named by the caption beside it; the keyboard goes from it to the link, then to OK.
    InputEB->setAccessibleName(SpokenText(u"ERRIDPWD.caption"));
    setTabOrder(InputEB, RBMsgLbl);
    setTabOrder(RBMsgLbl, OKBBtn);
}

void TErrMsgForm::CreateOwnControls() {
    RBMsgLbl = new TClickLabel(this);
    RBMsgLbl->setObjectName(QStringLiteral("RBMsgLbl"));
    RBMsgLbl->setGeometry(290, 106, 143, 18);
    RBMsgLbl->setAttribute(Qt::WA_TranslucentBackground);
    RBMsgLbl->setCursor(Qt::PointingHandCursor);
    // A link of the message's words, also for the keyboard and a screen reader.
    RBMsgLbl->setFocusPolicy(Qt::TabFocus);
    RBMsgLbl->setAccessibleName(SpokenText(u"ERRIDPWD.link"));
    RBMsgLbl->hide();
}

void TErrMsgForm::SetFollowUps(MessageFollowUps followUps) {
    followUps_ = std::move(followUps);
}

void TErrMsgForm::showEvent(QShowEvent* event) {
    TWizardDialog::showEvent(event);
    try {
        FormShow();
    } catch (...) {
        ReportHandlerError(std::current_exception());
    }
}

void TErrMsgForm::FormShow() {
    RBMsgLbl->hide();
    InputEB->hide();
    const ErrorCodeRow* row = RowOf(Session().ErrorCode);
    if (row == nullptr) {
        return; // a code without a row keeps the picture shown last
    }
    LoadMessage(*row);
    if (row->PasswordControls) {
        // Nothing typed earlier is kept.
        InputEB->clear();
        RBMsgLbl->show();
        InputEB->show();
        InputEB->setFocus();
    } else {
        OKBBtn->setFocus();
    }
}

void TErrMsgForm::OKBBtnClick() {
    const ErrorCodeRow* row = RowOf(Session().ErrorCode);
    if (row != nullptr && row->FollowUp == MessageFollowUp::SwitchToDhcpThenRepeatDetection) {
        hide();
        // The main window stays disabled while the system is asked, which may ask the user for a
        // password first: nothing else may start meanwhile.
        const DhcpSwitchOutcome outcome = SwitchToDhcpAndLog();
        EnableMainWindow();
        FollowSwitchToDhcp(outcome);
        return;
    }
    EnableMainWindow();
    hide();
    RunFollowUp(Session().ErrorCode);
}

void TErrMsgForm::FollowSwitchToDhcp(DhcpSwitchOutcome outcome) {
    switch (outcome) {
    case DhcpSwitchOutcome::Cancelled:
        // The window was closed: nothing more is shown or started.
        break;
    case DhcpSwitchOutcome::Denied: {
        // Asking again would only bring the same message back: the user is told what to do instead.
        SessionState& session = Session();
        session.ErrorCode = ErrorId::DhcpSwitchDenied;
        session.InstallDeviceErrorPending = true;
        Run(followUps_.ShowMessageDialog);
        break;
    }
    case DhcpSwitchOutcome::Switched:
    case DhcpSwitchOutcome::Failed:
        RepeatDetection();
        break;
    }
}

void TErrMsgForm::RunFollowUp(ErrorId code) {
    const ErrorCodeRow* row = RowOf(code);
    if (row == nullptr) {
        return;
    }
    SessionState& session = Session();
    switch (row->FollowUp) {
    case MessageFollowUp::None:
        break;
    case MessageFollowUp::RepeatDetection:
        RepeatDetection();
        break;
    case MessageFollowUp::SwitchToDhcpThenRepeatDetection:
        // OKBBtnClick runs the switch itself.
        RepeatDetection();
        break;
    case MessageFollowUp::TakePasswordThenRepeatDetection:
        session.AdminPassword = CheckedRouterText(TrimmedPassword(InputEB->text()));
        RepeatDetection();
        break;
    case MessageFollowUp::RepeatStatusCheck:
        session.NetworkStatusStep = 0;
        Run(followUps_.NetworkStatusNextBtnIBClick);
        break;
    case MessageFollowUp::BackToConnectionType:
        Run(followUps_.ShowInternetSettingPage);
        session.InternetSettingStep = 2;
        Run(followUps_.InternetSettingBackBtnIBClick);
        break;
    }
}

void TErrMsgForm::RepeatDetection() {
    Session().InstallDeviceStep = 3;
    Run(followUps_.InstallDeviceNextBtnIBClick);
}

void TErrMsgForm::Run(const std::function<void()>& handler) {
    if (handler) {
        handler();
    }
}

void TErrMsgForm::RBMsgLblClick() {
    SessionState& session = Session();
    if (session.ErrorCode != ErrorId::WrongPassword) {
        return;
    }
    session.ErrorCode = ErrorId::ForgottenPassword;
    RBMsgLbl->hide();
    InputEB->hide();
    const ErrorCodeRow* row = RowOf(ErrorId::ForgottenPassword);
    LoadMessage(*row);
    OKBBtn->setFocus();
}
