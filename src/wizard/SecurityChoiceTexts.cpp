#include "wizard/SecurityChoiceTexts.h"

#include "app/LanguageTable.h"

QStringList SecurityChoiceTexts(int languageId) {
    const LanguageRow* row = FindLanguage(languageId);
    if (row == nullptr) {
        return {};
    }
    return {QString::fromUtf8(row->securityOff), QString::fromUtf8(row->securityWep64),
            QStringLiteral("WPA-PSK")};
}
