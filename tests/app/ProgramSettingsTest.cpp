// The program's settings: the internet probe address from its default, the system-wide settings file
// and the command line, and the language switches beside the option.
#include "app/ProgramSettings.h"

#include "app/LanguageTable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of the address table: a text and the verdict IsDottedIpv4Address must give on it.
struct AddressCase {
    const char* Text;
    bool Accepted;
};

class AddressForm : public testing::TestWithParam<AddressCase> {};

// The text is streamed into the failure message so that a failing row can be told by its input.
TEST_P(AddressForm, OnlyAPlainDottedQuadIsAnAddress) {
    EXPECT_EQ(IsDottedIpv4Address(GetParam().Text), GetParam().Accepted) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressForm,
    testing::Values(
        AddressCase{"8.8.8.8", true}, AddressCase{"10.0.0.99", true}, AddressCase{"0.0.0.0", true},
        AddressCase{"255.255.255.254", true}, AddressCase{"192.168.100.200", true},
        // The all-ones address is what unreadable text stands for: nothing is sent to it.
        AddressCase{"255.255.255.255", false},
        // Forms other readers take, but not as the same dotted quad.
        AddressCase{"010.0.0.1", false}, AddressCase{"0x7f.0.0.1", false}, AddressCase{"127.1", false},
        AddressCase{"2130706433", false},
        // Malformed and truncated.
        AddressCase{"", false}, AddressCase{"1.2.3", false}, AddressCase{"1.2.3.", false},
        AddressCase{"1.2.3.4.", false}, AddressCase{"1.2.3.4.5", false}, AddressCase{"1..3.4", false},
        AddressCase{".1.2.3", false}, AddressCase{"256.1.1.1", false}, AddressCase{"1.2.3.1000", false},
        AddressCase{"1.2.3.4 ", false}, AddressCase{" 1.2.3.4", false}, AddressCase{"1.2.3.4x", false},
        AddressCase{"probe.example", false}, AddressCase{"::1", false}, AddressCase{"-FR", false}));

// The arguments as the program gets them, its name first.
CommandLineOptions Parse(std::vector<std::string> arguments) {
    // This must come before the pointers are gathered: inserting shifts or reallocates the
    // strings, and pointers taken earlier would dangle.
    arguments.insert(arguments.begin(), "orvane-wizard");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        // The pointers are borrowed from the strings in arguments, and no closing null pointer is
        // added, so the count passed along is the only end of the list.
        argv.push_back(argument.c_str());
    }
    // The strings die on return while the tests go on reading the result, so CommandLineOptions
    // has to own the texts it holds.
    return ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
}

// Reads the same kind of line for its language alone, through CommandLineText and ChooseLanguageId
// and not through ParseCommandLineOptions, so a test can check that the two readings of one line
// do not disturb each other.
int Language(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "orvane-wizard");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return ChooseLanguageId(CommandLineText(static_cast<int>(argv.size()), argv.data()));
}

TEST(CommandLine, TakesTheProbeAddressInBothFormsBesideTheLanguageSwitch) {
    const std::vector<std::vector<std::string>> lines = {
        {"-FR", "--internet-probe-address", "10.0.0.99"},
        {"--internet-probe-address", "10.0.0.99", "-FR"},
        {"--internet-probe-address=10.0.0.99", "-FR"},
        {"-FR", "--internet-probe-address=192.0.2.7", "--internet-probe-address", "10.0.0.99"},
    };
    for (const std::vector<std::string>& line : lines) {
        const CommandLineOptions options = Parse(line);
        EXPECT_FALSE(options.Help);
        EXPECT_FALSE(options.Error);
        EXPECT_EQ(options.InternetProbeAddress, "10.0.0.99");
        EXPECT_EQ(Language(line), 2);
    }
}

TEST(CommandLine, LanguageSwitchesAloneAreNoOptions) {
    const CommandLineOptions options = Parse({"-GK", "/media/cdrom/Setup-DK/start"});
    EXPECT_FALSE(options.Help);
    EXPECT_FALSE(options.Error);
    EXPECT_FALSE(options.InternetProbeAddress);
    // The line holds both -GK as an argument of its own and -DK inside a folder name of the path;
    // the id for the two together is pinned at 9.
    EXPECT_EQ(Language({"-GK", "/media/cdrom/Setup-DK/start"}), 9);
    // The option's own name has hyphens followed by letters, and none of them may be taken for a
    // language switch: without a switch the id is 1.
    EXPECT_EQ(Language({"--internet-probe-address", "10.0.0.99"}), 1);
    EXPECT_EQ(Language({"--internet-probe-address", "10.0.0.99", "-CZ"}), 15);
}

TEST(CommandLine, HelpInBothForms) {
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"-FR", "-h"}).Help);
    // The option is matched as a whole argument, not by its beginning, or --helpful would ask for
    // the help.
    EXPECT_FALSE(Parse({"--helpful"}).Help);
}

// The help's language switches are those of the language table, in the order they are tried, on lines
// of at most 80 columns; the explanation follows them.
TEST(CommandLine, HelpListsTheLanguageTablesSwitchesInTheirOrder) {
    std::vector<std::string> expected;
    for (const LanguageRow& row : LanguageRows) {
        // A row without a switch has nothing the help could list, so it is left out of the
        // expected list too.
        if (std::string_view(row.CommandSwitch).empty()) {
            continue;
        }
        expected.emplace_back(row.CommandSwitch);
    }
    std::vector<std::string> lines;
    std::istringstream help(HelpText());
    for (std::string line; std::getline(help, line);) {
        lines.push_back(line);
    }
    // The explanation line is the anchor: the switches are the block of lines directly above it,
    // wherever that block stands in the help.
    const auto explanation = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("        the language, found anywhere on the command line");
    });
    // Without the anchor the walk below would start from the end of the help and collect unrelated
    // lines, so the test stops here.
    ASSERT_NE(explanation, lines.end());
    auto first = explanation;
    // Walks up to the first line of the block. Lines of long options also begin with two spaces
    // and a hyphen, so they are excluded by their second hyphen. The check against the beginning
    // comes first because nothing may be read before the first line.
    while (first != lines.begin() && std::prev(first)->starts_with("  -") &&
           !std::prev(first)->starts_with("  --")) {
        --first;
    }
    std::vector<std::string> listed;
    for (auto line = first; line != explanation; ++line) {
        EXPECT_LE(line->size(), 80U) << *line;
        // Splitting at white space joins the lines into one list, so the help may break its lines
        // elsewhere without failing the test, while a missing, extra or misplaced switch still
        // fails it.
        std::istringstream words(*line);
        for (std::string word; words >> word;) {
            listed.push_back(word);
        }
    }
    EXPECT_EQ(listed, expected);
}

TEST(CommandLine, OptionWithoutItsValueIsAnError) {
    const CommandLineOptions options = Parse({"-FR", "--internet-probe-address"});
    // An assertion that ends the test, because the next line dereferences the optional error.
    ASSERT_TRUE(options.Error);
    EXPECT_NE(options.Error->find("--internet-probe-address needs an address"), std::string::npos);
    EXPECT_FALSE(options.InternetProbeAddress);
    // The next argument is the value, whatever it is; it is then judged as an address.
    EXPECT_EQ(Parse({"--internet-probe-address", "-FR"}).InternetProbeAddress, "-FR");
    // An equals sign with nothing after it gives an empty value, not a missing one. The parser
    // reports no address then; ResolveProgramSettings refuses the empty text, as the
    // EmptyCommandLine row shows.
    EXPECT_EQ(Parse({"--internet-probe-address="}).InternetProbeAddress, "");
}

// One command line and what must come of it, both from the parser and from the settings resolved
// out of it.
struct RunRecordCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* Name;
    std::vector<std::string> Line;
    bool Verbose;
    std::string Folder;
    // The parser's error, word for word. Verbose and Folder are checked even when it is set.
    std::optional<std::string> Error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RunRecordCase; otherwise a failing row is shown without its name in readable form.
void PrintTo(const RunRecordCase& c, std::ostream* out) {
    *out << c.Name;
}

class RunRecordOptions : public testing::TestWithParam<RunRecordCase> {};

TEST_P(RunRecordOptions, VerboseAndReportComeFromTheCommandLineBesideTheOthers) {
    const RunRecordCase& c = GetParam();
    const CommandLineOptions options = Parse(c.Line);
    EXPECT_EQ(options.Error, c.Error);
    // With an empty file value, the settings can only come from the defaults and the command line.
    const SettingsOutcome outcome = ResolveProgramSettings(options, SettingsFileValue{});
    EXPECT_EQ(outcome.Settings.Verbose, c.Verbose);
    EXPECT_EQ(outcome.Settings.ReportFolder, c.Folder);
    if (!c.Error) {
        EXPECT_FALSE(outcome.Error);
        EXPECT_EQ(outcome.Settings.InternetProbeAddress, options.InternetProbeAddress.value_or("8.8.8.8"));
    }
}

// With "--report a --report=b" the folder is b. A --report at the end of the line is an error, yet
// a --verbose before it still counts. Unlike an empty address, an empty folder is already refused
// by the parser.
INSTANTIATE_TEST_SUITE_P(
    Table, RunRecordOptions,
    testing::Values(
        RunRecordCase{"Neither", {"-FR"}, false, "", std::nullopt},
        RunRecordCase{"Verbose", {"--verbose", "-FR"}, true, "", std::nullopt},
        RunRecordCase{"ReportWithItsFolder",
                      {"--report", "/tmp/orvane reports"},
                      false,
                      "/tmp/orvane reports",
                      std::nullopt},
        RunRecordCase{"ReportJoined", {"--report=reports", "--verbose"}, true, "reports", std::nullopt},
        RunRecordCase{"LastReportCounts", {"--report", "a", "--report=b"}, false, "b", std::nullopt},
        RunRecordCase{"BesideTheProbeAddress",
                      {"--internet-probe-address", "10.0.0.99", "--report", "r", "--verbose"},
                      true,
                      "r",
                      std::nullopt},
        RunRecordCase{
            "ReportWithoutItsFolder", {"--verbose", "--report"}, true, "", "--report needs a folder"},
        RunRecordCase{"ReportWithAnEmptyFolder", {"--report="}, false, "", "--report needs a folder"},
        // Not options of ours: left alone, as other arguments are.
        RunRecordCase{"Lookalikes", {"--verbosely", "--reports", "x"}, false, "", std::nullopt}),
    [](const testing::TestParamInfo<RunRecordCase>& row) { return std::string(row.param.Name); });

// One combination of file value and command line value, with the address, warnings and error that
// must follow. An absent optional means that the source names no address, which differs from an
// empty text.
struct ResolveCase {
    const char* Name;
    std::optional<std::string> File;
    bool FileUnreadable;
    std::optional<std::string> CommandLine;
    // The address in effect afterwards, which is checked even when Error is set.
    std::string Address;
    // Compared as a whole list, so an unexpected extra warning fails the row as well.
    std::vector<std::string> Warnings;
    std::optional<std::string> Error;
};

class Resolving : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolving, DefaultThenFileThenCommandLineAndABadValueIsNeverUsed) {
    const ResolveCase& c = GetParam();
    CommandLineOptions options;
    options.InternetProbeAddress = c.CommandLine;
    SettingsFileValue file;
    file.InternetProbeAddress = c.File;
    file.Unreadable = c.FileUnreadable;
    const SettingsOutcome outcome = ResolveProgramSettings(options, file);
    EXPECT_EQ(outcome.Settings.InternetProbeAddress, c.Address);
    EXPECT_EQ(outcome.Warnings, c.Warnings);
    EXPECT_EQ(outcome.Error, c.Error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Resolving,
    testing::Values(
        ResolveCase{"Default", std::nullopt, false, std::nullopt, "8.8.8.8", {}, std::nullopt},
        ResolveCase{"File", "10.0.0.99", false, std::nullopt, "10.0.0.99", {}, std::nullopt},
        ResolveCase{"CommandLine", std::nullopt, false, "10.0.0.98", "10.0.0.98", {}, std::nullopt},
        ResolveCase{"CommandLineOverFile", "10.0.0.99", false, "10.0.0.98", "10.0.0.98", {}, std::nullopt},
        ResolveCase{"BadFileKeepsTheDefault",
                    "probe.example",
                    false,
                    std::nullopt,
                    "8.8.8.8",
                    {"the internet probe address \"probe.example\" in the settings file is not a dotted IPv4 "
                     "address such as 192.0.2.1; it stays 8.8.8.8"},
                    std::nullopt},
        ResolveCase{"BadFileWithAGoodCommandLine",
                    "1.2.3",
                    false,
                    "10.0.0.98",
                    "10.0.0.98",
                    {"the internet probe address \"1.2.3\" in the settings file is not a dotted IPv4 address "
                     "such as 192.0.2.1; it stays 8.8.8.8"},
                    std::nullopt},
        ResolveCase{"UnreadableFile",
                    std::nullopt,
                    true,
                    std::nullopt,
                    "8.8.8.8",
                    {"the settings file cannot be read; the internet probe address stays 8.8.8.8"},
                    std::nullopt},
        ResolveCase{
            "BadCommandLine",
            "10.0.0.99",
            false,
            "10.0.0.256",
            "10.0.0.99",
            {},
            "the internet probe address \"10.0.0.256\" given on the command line is not a dotted IPv4 "
            "address such as 192.0.2.1"},
        ResolveCase{"EmptyCommandLine",
                    std::nullopt,
                    false,
                    "",
                    "8.8.8.8",
                    {},
                    "the internet probe address \"\" given on the command line is not a dotted IPv4 "
                    "address such as 192.0.2.1"}),
    [](const testing::TestParamInfo<ResolveCase>& row) { return std::string(row.param.Name); });

// The parser's error must come out of the resolving unchanged, even though no value is there to be
// judged.
TEST(Resolving, AnOptionWithoutItsValueStaysAnError) {
    CommandLineOptions options;
    options.Error = "--internet-probe-address needs an address";
    const SettingsOutcome outcome = ResolveProgramSettings(options, SettingsFileValue{});
    EXPECT_EQ(outcome.Error, options.Error);
}

TEST(RunSettings, StartAtTheDefaultAndTestsSetThem) {
    // Settings() hands out one object shared by the whole process, so a copy is kept and put back
    // at the end; otherwise later tests would start with 127.0.0.9.
    const ProgramSettings before = Settings();
    EXPECT_EQ(ProgramSettings().InternetProbeAddress, "8.8.8.8");
    Settings().InternetProbeAddress = "127.0.0.9";
    EXPECT_EQ(Settings().InternetProbeAddress, "127.0.0.9");
    Settings() = before;
}

// The system's configuration folders pointed at folders of the test's own for its lifetime.
class SettingsFile : public testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertion below: TearDown runs even when SetUp fails, and it must then
        // have the true old value to restore.
        saved_ = qgetenv("XDG_CONFIG_DIRS");
        // qgetenv gives an empty array both for an unset variable and for an empty one; this flag
        // tells them apart for TearDown.
        hadValue_ = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
        ASSERT_TRUE(first_.isValid() && second_.isValid());
        // The order matters: the folder named first takes precedence over the second.
        qputenv("XDG_CONFIG_DIRS", (first_.path() + QLatin1Char(':') + second_.path()).toLocal8Bit());
    }
    void TearDown() override {
        if (hadValue_) {
            qputenv("XDG_CONFIG_DIRS", saved_);
        } else {
            qunsetenv("XDG_CONFIG_DIRS");
        }
    }
    // Puts a settings file into the given folder, replacing an earlier one. An assertion that
    // fails here leaves only this function, and the calling test goes on.
    static void Write(const QTemporaryDir& folder, const QByteArray& content) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("orvane")));
        QFile file(QDir(folder.path()).filePath(QStringLiteral("orvane/orvane-wizard.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is flushed and closed when it goes out of scope, so the content is on disk
        // before the caller reads it.
        file.write(content);
    }

    // Each test gets a fixture of its own, so both folders start empty, and they are removed with
    // it.
    QTemporaryDir first_;
    QTemporaryDir second_;
    QByteArray saved_;
    bool hadValue_ = false;
};

TEST_F(SettingsFile, NoFileGivesNoValueAndCreatesNone) {
    const SettingsFileValue value = ReadSettingsFile();
    EXPECT_FALSE(value.InternetProbeAddress);
    EXPECT_FALSE(value.Unreadable);
    // Even an empty orvane folder left behind would fail this, not just a file.
    EXPECT_TRUE(QDir(first_.path()).isEmpty());
    EXPECT_TRUE(QDir(second_.path()).isEmpty());
}

TEST_F(SettingsFile, ReadsTheKeyAndLeavesTheFileAsItWas) {
    const QByteArray content = "# set by the packager\n[General]\nInternetProbeAddress=10.0.0.99\n";
    // The file lies in the second folder while the first has none, so the search must go past an
    // empty folder.
    Write(second_, content);
    EXPECT_EQ(ReadSettingsFile().InternetProbeAddress, "10.0.0.99");
    QFile file(QDir(second_.path()).filePath(QStringLiteral("orvane/orvane-wizard.conf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, comment line included, so reading may not rewrite or tidy the file.
    EXPECT_EQ(file.readAll(), content);
}

TEST_F(SettingsFile, TheFirstFolderThatNamesTheKeyWins) {
    Write(first_, "[General]\nSomethingElse=1\n");
    Write(second_, "InternetProbeAddress=10.0.0.99\n");
    EXPECT_EQ(ReadSettingsFile().InternetProbeAddress, "10.0.0.99");
    Write(first_, "InternetProbeAddress=10.0.0.98\n");
    EXPECT_EQ(ReadSettingsFile().InternetProbeAddress, "10.0.0.98");
}

TEST_F(SettingsFile, AValueThatIsNoAddressIsPassedOnAsWrittenToBeJudged) {
    // The comma must not split the value: both addresses come back as one text, space included.
    Write(first_, "InternetProbeAddress=10.0.0.1, 10.0.0.2\n");
    EXPECT_EQ(ReadSettingsFile().InternetProbeAddress, "10.0.0.1, 10.0.0.2");
    Write(first_, "InternetProbeAddress=probe.example\n");
    const SettingsFileValue value = ReadSettingsFile();
    EXPECT_EQ(value.InternetProbeAddress, "probe.example");
    EXPECT_EQ(ResolveProgramSettings(CommandLineOptions{}, value).Settings.InternetProbeAddress, "8.8.8.8");
}

TEST_F(SettingsFile, AMalformedFileIsUnreadable) {
    // The section's closing bracket is missing. The line after it would be fine on its own, but
    // nothing is taken from a file that is malformed.
    Write(first_, "[General\nInternetProbeAddress=10.0.0.99\n");
    const SettingsFileValue value = ReadSettingsFile();
    EXPECT_TRUE(value.Unreadable);
    EXPECT_FALSE(value.InternetProbeAddress);
}

// The built program itself: what it prints and how it ends before any window opens.
struct ProgramRun {
    // Stays -1 when the program did not start, did not end in time or crashed, which keeps it
    // apart from the codes 0 and 2 the tests expect.
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

ProgramRun RunProgram(const QStringList& arguments, const QString& configFolders) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the inherited value, so the program looks only in the folders this call names.
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), configFolders);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORVANE_TEST_WIZARD), arguments);
    ProgramRun run;
    // Also false when the program could not be started. One that hangs is killed and waited for
    // once more, so that no running process is left when the QProcess is destroyed.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    // After a crash exitCode() has no valid meaning, so it is not read.
    run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.Out = program.readAllStandardOutput().toStdString();
    run.Err = program.readAllStandardError().toStdString();
    return run;
}

TEST_F(SettingsFile, ProgramPrintsItsHelpAndEnds) {
    const ProgramRun run = RunProgram({QStringLiteral("-FR"), QStringLiteral("--help")}, first_.path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, HelpText());
    // The comparison above holds for whatever HelpText says; these searches pin the parts that
    // must be in it.
    EXPECT_NE(run.Out.find("--internet-probe-address ADDRESS"), std::string::npos);
    EXPECT_NE(run.Out.find("/etc/xdg/orvane/orvane-wizard.conf"), std::string::npos);
    EXPECT_NE(run.Out.find("-FR -GE"), std::string::npos);
    EXPECT_NE(run.Out.find("  --verbose\n"), std::string::npos);
    EXPECT_NE(run.Out.find("  --report DIR\n"), std::string::npos);
    EXPECT_EQ(run.Err, "");
}

TEST_F(SettingsFile, ProgramRefusesABadAddressWithAClearMessage) {
    Write(first_, "InternetProbeAddress=probe.example\n");
    const ProgramRun run =
        RunProgram({QStringLiteral("--internet-probe-address"), QStringLiteral("10.0.0")}, first_.path());
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    // The file's warning comes first, then the error, each after the program's name; only the
    // error points to --help.
    EXPECT_EQ(run.Err,
              "orvane-wizard: the internet probe address \"probe.example\" in the settings file is not a "
              "dotted IPv4 address such as 192.0.2.1; it stays 8.8.8.8\n"
              "orvane-wizard: the internet probe address \"10.0.0\" given on the command line is not a "
              "dotted IPv4 address such as 192.0.2.1 (see --help)\n");

    const ProgramRun missing = RunProgram({QStringLiteral("--internet-probe-address")}, first_.path());
    EXPECT_EQ(missing.ExitCode, 2);
    // The bad file from above is still in this folder, so the message is searched for instead of
    // comparing the whole output.
    EXPECT_NE(missing.Err.find("--internet-probe-address needs an address (see --help)"), std::string::npos);

    // The second folder has no settings file, so no warning can join in and the whole error output
    // can be compared.
    const ProgramRun noFolder =
        RunProgram({QStringLiteral("--verbose"), QStringLiteral("--report")}, second_.path());
    EXPECT_EQ(noFolder.ExitCode, 2);
    EXPECT_EQ(noFolder.Err, "orvane-wizard: --report needs a folder (see --help)\n");
}

} // namespace
