#include "app/LanguageTable.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

struct LanguageCase {
    const char* CommandLine;
    int LanguageId;
    const char* FileName;
};

class LanguageChoice : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageChoice, PicksTheFirstSwitchOfTheTableFoundAnywhereInTheCommandLine) {
    const LanguageCase& c = GetParam();
    const int id = ChooseLanguageId(c.CommandLine);
    EXPECT_EQ(id, c.LanguageId) << "command line: " << c.CommandLine;
    EXPECT_EQ(LanguageFileName(id).toStdString(), c.FileName);
}

// Written out rather than read from the language table: the order of the switches and what each one
// chooses must not change when the table does.
INSTANTIATE_TEST_SUITE_P(
    Switches, LanguageChoice,
    testing::Values(LanguageCase{"", 1, "ResEN.rcc"}, LanguageCase{"-FR", 2, "ResFR.rcc"},
                    LanguageCase{"-GE", 3, "ResGE.rcc"}, LanguageCase{"-IT", 4, "ResIT.rcc"},
                    LanguageCase{"-SP", 5, "ResSP.rcc"}, LanguageCase{"-SC", 6, "ResSC.rcc"},
                    LanguageCase{"-TC", 7, "ResTC.rcc"}, LanguageCase{"-NO", 8, "ResNO.rcc"},
                    LanguageCase{"-DK", 9, "ResDK.rcc"}, LanguageCase{"-FL", 10, "ResFL.rcc"},
                    LanguageCase{"-HU", 11, "ResHU.rcc"}, LanguageCase{"-PT", 12, "ResPT.rcc"},
                    LanguageCase{"-SE", 13, "ResSE.rcc"}, LanguageCase{"-FI", 14, "ResFI.rcc"},
                    // The Czech file is named with a lower-case z.
                    LanguageCase{"-CZ", 15, "ResCz.rcc"}, LanguageCase{"-GK", 16, "ResGK.rcc"},
                    // Table order decides, not the order on the command line.
                    LanguageCase{"-GE -FR", 2, "ResFR.rcc"}, LanguageCase{"-GK -CZ -SE", 13, "ResSE.rcc"},
                    // Case-sensitive: a lower-case switch is no switch.
                    LanguageCase{"-fr", 1, "ResEN.rcc"}, LanguageCase{"-Cz", 1, "ResEN.rcc"},
                    // A substring anywhere counts, inside a word or a path too.
                    LanguageCase{"/media/cdrom/Setup-DKx/start", 9, "ResDK.rcc"},
                    LanguageCase{"x-ITy", 4, "ResIT.rcc"}, LanguageCase{"--FR", 2, "ResFR.rcc"},
                    // Near misses.
                    LanguageCase{"FR GE", 1, "ResEN.rcc"}, LanguageCase{"- FR", 1, "ResEN.rcc"}));

// A row added to the table must be reachable: its switch chooses it (no earlier switch is a part of
// it), its number names its file, and no number or switch is there twice.
TEST(LanguageTable, EveryRowIsChosenByItsOwnSwitchAndNamesItsFile) {
    std::set<int> numbers;
    std::set<std::string> switches;
    for (const LanguageRow& row : LanguageRows) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(numbers.insert(row.LanguageId).second) << "number " << row.LanguageId << " twice";
        EXPECT_TRUE(switches.insert(row.CommandSwitch).second)
            << "switch \"" << row.CommandSwitch << "\" twice";
        EXPECT_EQ(ChooseLanguageId(row.CommandSwitch), row.LanguageId)
            << "switch \"" << row.CommandSwitch << "\"";
        EXPECT_EQ(LanguageFileName(row.LanguageId).toStdString(), row.FileName);
        ASSERT_NE(FindLanguage(row.LanguageId), nullptr);
        EXPECT_EQ(FindLanguage(row.LanguageId), &row);
    }
    EXPECT_EQ(FindLanguage(0), nullptr);
}

TEST(CommandLineText, JoinsTheArgumentsAfterTheProgramNameWithBlanks) {
    const char* const argv[] = {"/usr/bin/orvane-wizard", "a", "-F", "R"};
    EXPECT_EQ(CommandLineText(4, argv), "a -F R");
    EXPECT_EQ(CommandLineText(1, argv), "");
    // Joined, "-F" and "R" do not form the switch "-FR": a blank stands between them.
    EXPECT_EQ(ChooseLanguageId(CommandLineText(4, argv)), 1);
}

TEST(LanguageFileName, UnknownLanguageFallsBackToEnglish) {
    EXPECT_EQ(LanguageFileName(0).toStdString(), "ResEN.rcc");
    EXPECT_EQ(LanguageFileName(17).toStdString(), "ResEN.rcc");
}

} // namespace
