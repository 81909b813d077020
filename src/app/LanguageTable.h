#pragma once

#include "resources/LanguageRows.h"

#include <QString>
#include <string>
#include <string_view>

// The languages are the rows of resources/languages.json (LanguageRows); these read them.

// The language switches, tried in the order of the rows as case-sensitive substrings of the whole
// command line; the first one found wins. No match gives the row without a switch (English, 1).
int ChooseLanguageId(std::string_view commandLine);

// The row of a language number; nullptr for a number that no row has.
const LanguageRow* FindLanguage(int languageId);

// File name of the language resource file for a language: "ResEN.rcc", "ResFR.rcc", … "ResCz.rcc";
// English's for a number that no row has.
QString LanguageFileName(int languageId);

// The command-line text that follows the program name, the arguments joined by single blanks.
std::string CommandLineText(int argc, const char* const* argv);
