#pragma once

#include <QStringList>

// The three entries of the wireless step's security list in a language: no security, WEP with a
// 64-bit key (both from the language's row in resources/languages.json), and WPA-PSK. Empty for a
// language number that no row has.
QStringList SecurityChoiceTexts(int languageId);
