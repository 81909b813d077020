/*
 * Every lookup is a linear scan of the rows: a switch gives a number, and a number gives its row
 * and file name.
 */
#include "app/LanguageTable.h"

int ChooseLanguageId(std::string_view commandLine) {
    for (const LanguageRow& row : LanguageRows) {
        // Finding an empty text succeeds at position 0, so a row without a switch would win at
        // once if it were not skipped.
        if (*row.CommandSwitch != '\0' && commandLine.find(row.CommandSwitch) != std::string_view::npos) {
            return row.LanguageId;
        }
    }
    return DefaultLanguageId;
}

const LanguageRow* FindLanguage(int languageId) {
    for (const LanguageRow& row : LanguageRows) {
        if (row.LanguageId == languageId) {
            return &row;
        }
    }
    return nullptr;
}

QString LanguageFileName(int languageId) {
    const LanguageRow* row = FindLanguage(languageId);
    if (row == nullptr) {
        // The default language must have a row, as the result is used without another check.
        row = FindLanguage(DefaultLanguageId);
    }
    return QString(QLatin1StringView(row->FileName));
}

std::string CommandLineText(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}
