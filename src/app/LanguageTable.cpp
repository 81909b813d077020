#include "app/LanguageTable.h"

#include <array>

namespace {

struct LanguageSwitch {
    const char* switchText;
    int languageId;
    const char* code;
};

// The order of this table is the order in which the switches are tried.
constexpr std::array<LanguageSwitch, 15> switches{{
    {"-FR", 2, "FR"},
    {"-GE", 3, "GE"},
    {"-IT", 4, "IT"},
    {"-SP", 5, "SP"},
    {"-SC", 6, "SC"},
    {"-TC", 7, "TC"},
    {"-NO", 8, "NO"},
    {"-DK", 9, "DK"},
    {"-FL", 10, "FL"},
    {"-HU", 11, "HU"},
    {"-PT", 12, "PT"},
    {"-SE", 13, "SE"},
    {"-FI", 14, "FI"},
    {"-CZ", 15, "Cz"},
    {"-GK", 16, "GK"},
}};

} // namespace

int ChooseLanguageId(std::string_view commandLine) {
    for (const LanguageSwitch& entry : switches) {
        if (commandLine.find(entry.switchText) != std::string_view::npos) {
            return entry.languageId;
        }
    }
    return 1;
}

QString LanguageFileName(int languageId) {
    const char* code = "EN";
    for (const LanguageSwitch& entry : switches) {
        if (entry.languageId == languageId) {
            code = entry.code;
        }
    }
    return QStringLiteral("Res%1.rcc").arg(QLatin1StringView(code));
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
