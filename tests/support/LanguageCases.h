#pragma once

// The command line's language switches as the language table gives them (resources/languages.json),
// one case per row: the window tests and the home network's journeys share them. That the switches
// keep their order and choices is pinned by tests/app/LanguageTableTest.cpp.
#include "resources/LanguageRows.h"

#include <ostream>

// Found by GoogleTest next to LanguageRow, to name a case by its switch.
inline void PrintTo(const LanguageRow& row, std::ostream* os) {
    *os << (row.CommandSwitch[0] == '\0' ? "no switch" : row.CommandSwitch);
}

namespace languagecases {

using LanguageCase = LanguageRow;
inline constexpr const auto& kLanguages = LanguageRows;

} // namespace languagecases
