#pragma once

#include <QString>
#include <string_view>

// The language switches, tried in the order of the table as case-sensitive substrings of the whole
// command line; the first one found wins. No match gives English (1).
int ChooseLanguageId(std::string_view commandLine);

// File name of the language resource file for a language: "ResEN.rcc", "ResFR.rcc", … "ResCz.rcc".
QString LanguageFileName(int languageId);

// The command-line text that follows the program name, the arguments joined by single blanks.
std::string CommandLineText(int argc, const char* const* argv);
