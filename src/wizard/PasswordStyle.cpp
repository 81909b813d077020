#include "wizard/PasswordStyle.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class PasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return '*';
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void MakePasswordBox(QLineEdit* edit) {
    // One style for every password box; the application keeps it until it ends.
    static auto* style = new PasswordStyle;
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}
