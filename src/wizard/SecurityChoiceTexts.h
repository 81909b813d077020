#pragma once

#include <QStringList>

// The three entries of the wireless step's security list in a language (LanguageId 1..16): no
// security, WEP with a 64-bit key, and WPA-PSK. The words are plain ASCII, as the wizard has always
// shown them. Empty for a language number outside 1..16.
QStringList SecurityChoiceTexts(int languageId);
