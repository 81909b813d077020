#include "wizard/SecurityChoiceTexts.h"

#include <array>

namespace {

struct SecurityChoices {
    const char* disable;
    const char* wep64;
};

// Indexed by LanguageId - 1: English, French, German, Italian, Spanish, Simplified Chinese,
// Traditional Chinese, Norwegian, Danish, Dutch, Hungarian, Portuguese, Swedish, Finnish, Czech, Greek.
constexpr std::array<SecurityChoices, 16> choices{{
    {"Disable", "64 Bit"},
    {"Desactive", "64 bits"},
    {"Deaktivieren", "64 Bit"},
    {"Disabilitata", "64 Bit"},
    {"Deshabilitada", "64 Bit"},
    {"Disable", "64 Bit"},
    {"Disable", "64 Bit"},
    {"Deaktiver", "64-biters"},
    {"Deaktiver", "64-biters"},
    {"Uitschakelen", "64-bits"},
    {"Kikapcsolas", "64-bites"},
    {"Nao usar", "64 bit"},
    {"Inaktivera", "64 bitar"},
    {"Kytke pois", "64 bittisen"},
    {"Vypnuto", "64 bitove"},
    {"Disable", "64 bit"},
}};

} // namespace

QStringList SecurityChoiceTexts(int languageId) {
    if (languageId < 1 || languageId > static_cast<int>(choices.size())) {
        return {};
    }
    const SecurityChoices& entry = choices[static_cast<std::size_t>(languageId - 1)];
    return {QLatin1StringView(entry.disable), QLatin1StringView(entry.wep64), QStringLiteral("WPA-PSK")};
}
