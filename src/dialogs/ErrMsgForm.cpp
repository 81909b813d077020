#include "dialogs/ErrMsgForm.h"

#include "ui/ClickLabel.h"

#include <QLineEdit>
#include <QPushButton>

TErrMsgForm::TErrMsgForm(QWidget* mainWindow) : TWizardDialog(mainWindow, QStringLiteral("ErrMsgForm")) {
    setObjectName(QStringLiteral("ErrMsgForm"));
    CreateControls();

    InputEB = new QLineEdit(this);
    InputEB->setObjectName(QStringLiteral("InputEB"));
    InputEB->setGeometry(145, 106, 121, 21);
    InputEB->setMaxLength(30);
    InputEB->hide();
    // The edit box stands above the message picture, the OK button above all.
    InputEB->stackUnder(OKBBtn);
}

void TErrMsgForm::CreateOwnControls() {
    RBMsgLbl = new TClickLabel(this);
    RBMsgLbl->setObjectName(QStringLiteral("RBMsgLbl"));
    RBMsgLbl->setGeometry(290, 106, 143, 18);
    RBMsgLbl->setAttribute(Qt::WA_TranslucentBackground);
    RBMsgLbl->setCursor(Qt::PointingHandCursor);
    RBMsgLbl->hide();
}
