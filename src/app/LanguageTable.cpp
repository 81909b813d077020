#include "app/LanguageTable.h"

int ChooseLanguageId(std::string_view commandLine) {
    for (const LanguageRow& row : kLanguageRows) {
        if (*row.commandSwitch != '\0' && commandLine.find(row.commandSwitch) != std::string_view::npos) {
            return row.languageId;
        }
    }
    return kDefaultLanguageId;
}

const LanguageRow* FindLanguage(int languageId) {
    for (const LanguageRow& row : kLanguageRows) {
        if (row.languageId == languageId) {
            return &row;
        }
    }
    return nullptr;
}

QString LanguageFileName(int languageId) {
    const LanguageRow* row = FindLanguage(languageId);
    if (row == nullptr) {
        row = FindLanguage(kDefaultLanguageId);
    }
    return QString(QLatin1StringView(row->fileName));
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
