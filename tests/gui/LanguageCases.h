#pragma once

// The command line's language switches as the product's language list gives them, written out here
// rather than read from the program: the window tests and the home network's journeys share them.
#include <ostream>

namespace languagecases {

struct LanguageCase {
    const char* commandSwitch; // empty: no switch
    int languageId;
    const char* fileName;
    const char* securityOff;   // entry 0 of the security list
    const char* securityWep64; // entry 1; entry 2 is WPA-PSK in every language
};

inline const LanguageCase kLanguages[] = {
    {"", 1, "ResEN.rcc", "Disable", "64 Bit"},
    {"-FR", 2, "ResFR.rcc", "Desactive", "64 bits"},
    {"-GE", 3, "ResGE.rcc", "Deaktivieren", "64 Bit"},
    {"-IT", 4, "ResIT.rcc", "Disabilitata", "64 Bit"},
    {"-SP", 5, "ResSP.rcc", "Deshabilitada", "64 Bit"},
    {"-SC", 6, "ResSC.rcc", "Disable", "64 Bit"},
    {"-TC", 7, "ResTC.rcc", "Disable", "64 Bit"},
    {"-NO", 8, "ResNO.rcc", "Deaktiver", "64-biters"},
    {"-DK", 9, "ResDK.rcc", "Deaktiver", "64-biters"},
    {"-FL", 10, "ResFL.rcc", "Uitschakelen", "64-bits"},
    {"-HU", 11, "ResHU.rcc", "Kikapcsolas", "64-bites"},
    {"-PT", 12, "ResPT.rcc", "Nao usar", "64 bit"},
    {"-SE", 13, "ResSE.rcc", "Inaktivera", "64 bitar"},
    {"-FI", 14, "ResFI.rcc", "Kytke pois", "64 bittisen"},
    {"-CZ", 15, "ResCz.rcc", "Vypnuto", "64 bitove"},
    {"-GK", 16, "ResGK.rcc", "Disable", "64 bit"},
};

inline void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << (c.commandSwitch[0] == '\0' ? "no switch" : c.commandSwitch);
}

} // namespace languagecases
