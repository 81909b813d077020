#include "dialogs/WizardDialog.h"

#include "ui/HandlerGuard.h"
#include "ui/PictureCatalog.h"
#include "ui/PictureControl.h"
#include "ui/SpokenTexts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

QFont DialogFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

TWizardDialog::TWizardDialog(QWidget* mainWindow, const QString& caption)
    : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow) {
    // A window of its own rather than a child of the main window: disabling the main window while the
    // dialog shows must not disable the dialog.
    setWindowTitle(caption);
    setFixedSize(498, 196);
    setFont(DialogFont(11, false));
    setModal(false);
}

void TWizardDialog::CreateControls() {
    ClientIB = new TPictureControl(this);
    ClientIB->setObjectName(QStringLiteral("ClientIB"));
    ClientIB->SetDesignGeometry(0, 0, 498, 196);
    LoadDesignPicture(ClientIB, u"ClientIB");

    CaptionIB = new TPictureControl(this);
    CaptionIB->setObjectName(QStringLiteral("CaptionIB"));
    CaptionIB->SetDesignGeometry(0, 0, 498, 23);
    LoadDesignPicture(CaptionIB, u"CaptionIB");

    CaptionXIB = new TPictureControl(this);
    CaptionXIB->setObjectName(QStringLiteral("CaptionXIB"));
    CaptionXIB->SetDesignGeometry(476, 4, 18, 17);
    CaptionXIB->SetHandCursor(true);
    LoadDesignPicture(CaptionXIB, u"CaptionXIB");
    CaptionXIB->SetPurpose(TPictureControl::Purpose::Button);
    CaptionXIB->setAccessibleName(SpokenText(u"SPOKEN.close"));

    CreateOwnControls();

    MsgIB = new TPictureControl(this);
    MsgIB->setObjectName(QStringLiteral("MsgIB"));
    MsgIB->SetDesignGeometry(65, 24, 424, 73);
    MsgIB->SetAutoSize(true);
    MsgIB->SetTransparent(true);
    MsgIB->SetPurpose(TPictureControl::Purpose::Words);
    MsgIB->setEnabled(false);

    OKBBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBBtn->setObjectName(QStringLiteral("OKBBtn"));
    OKBBtn->setGeometry(200, 155, 97, 28);
    OKBBtn->setFont(DialogFont(13, true));
    OKBBtn->setDefault(true);
    // Tab goes from OK to the close cross; each dialog puts its own inputs before OK.
    setTabOrder(OKBBtn, CaptionXIB);

    connect(CaptionXIB, &TPictureControl::Clicked, this, Guarded([this] { CaptionXIBClick(); }));
    connect(CaptionIB, &TPictureControl::MousePressed, this,
            Guarded([this](Qt::MouseButton, QPoint cursor) { CaptionIBMouseDown(cursor); }));
    connect(CaptionIB, &TPictureControl::MouseMoved, this,
            Guarded([this](QPoint, QPoint cursor) { CaptionIBMouseMove(cursor); }));
    connect(CaptionIB, &TPictureControl::MouseReleased, this,
            Guarded([this](Qt::MouseButton) { CaptionIBMouseUp(); }));
}

void TWizardDialog::EnsureInputBuilt() {
    if (inputBuilt_) {
        return;
    }
    inputBuilt_ = true;
    CreateInput();
    if (inputBuiltFollowUp_) {
        inputBuiltFollowUp_();
    }
}

void TWizardDialog::SetInputBuiltFollowUp(std::function<void()> followUp) {
    inputBuiltFollowUp_ = std::move(followUp);
    if (inputBuilt_ && inputBuiltFollowUp_) {
        inputBuiltFollowUp_();
    }
}

void TWizardDialog::setVisible(bool visible) {
    if (visible) {
        // Before anything of the showing: the box is made in a hidden window, as at start-up.
        EnsureInputBuilt();
    }
    QDialog::setVisible(visible);
}

void TWizardDialog::LoadMessage(const ErrorCodeRow& row) {
    const auto text = [](std::string_view name) {
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    };
    LoadPicture(MsgIB, text(row.Picture));
    // The words of the message for a screen reader, under the row's name for them.
    const SpokenPicture words = SpokenPictureText(text(row.SpokenText));
    MsgIB->SetSpokenText(words.Name, words.Description);
    // A screen reader names the dialog by its message when it appears.
    setAccessibleName(MsgIB->accessibleName());
    setAccessibleDescription(MsgIB->accessibleDescription());
}

void TWizardDialog::CaptionXIBClick() {
    EnableMainWindow();
    hide();
}

void TWizardDialog::CaptionIBMouseDown(QPoint cursor) {
    Dragging = true;
    DragX = cursor.x();
    DragY = cursor.y();
}

void TWizardDialog::CaptionIBMouseMove(QPoint cursor) {
    if (!Dragging) {
        return;
    }
    move(x() + cursor.x() - DragX, y() + cursor.y() - DragY);
    DragX = cursor.x();
    DragY = cursor.y();
}

void TWizardDialog::CaptionIBMouseUp() {
    Dragging = false;
}

void TWizardDialog::BeginShow() {
    Dragging = false;
    if (mainWindow_ != nullptr) {
        mainWindow_->setEnabled(false);
    }
}

void TWizardDialog::EnableMainWindow() {
    if (mainWindow_ != nullptr) {
        mainWindow_->setEnabled(true);
    }
}

void TWizardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    BeginShow();
}

void TWizardDialog::closeEvent(QCloseEvent* event) {
    // Closed by the window manager (Alt+F4): the main window must not stay disabled.
    EnableMainWindow();
    event->accept();
    hide();
}

void TWizardDialog::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the dialog: only OK and the close cross do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
