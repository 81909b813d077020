/*
 * Looks up the language's row and builds the list in the index order of the WirelessSecurity
 * values, which the wireless step relies on.
 */
#include "wizard/SecurityChoiceTexts.h"

#include "app/LanguageTable.h"

QStringList SecurityChoiceTexts(int languageId) {
    const LanguageRow* row = FindLanguage(languageId);
    if (row == nullptr) {
        return {};
    }
    return {QString::fromUtf8(row->SecurityOff), QString::fromUtf8(row->SecurityWep64),
            QStringLiteral("WPA-PSK")};
}
