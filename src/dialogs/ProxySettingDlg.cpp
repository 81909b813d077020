#include "dialogs/ProxySettingDlg.h"

#include <QLineEdit>

TProxySettingDlg::TProxySettingDlg(QWidget* mainWindow)
    : TWizardDialog(mainWindow, QStringLiteral("ProxySetting")) {
    setObjectName(QStringLiteral("ProxySettingDlg"));
    CreateControls();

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
}
