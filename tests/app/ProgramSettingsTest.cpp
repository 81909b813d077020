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

struct AddressCase {
    const char* text;
    bool accepted;
};

class AddressForm : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressForm, OnlyAPlainDottedQuadIsAnAddress) {
    EXPECT_EQ(IsDottedIpv4Address(GetParam().text), GetParam().accepted) << GetParam().text;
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
    arguments.insert(arguments.begin(), "orvane-wizard");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data());
}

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
    EXPECT_EQ(Language({"-GK", "/media/cdrom/Setup-DK/start"}), 9);
    EXPECT_EQ(Language({"--internet-probe-address", "10.0.0.99"}), 1);
    EXPECT_EQ(Language({"--internet-probe-address", "10.0.0.99", "-CZ"}), 15);
}

TEST(CommandLine, HelpInBothForms) {
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"-FR", "-h"}).Help);
    EXPECT_FALSE(Parse({"--helpful"}).Help);
}

// The help's language switches are those of the language table, in the order they are tried, on lines
// of at most 80 columns; the explanation follows them.
TEST(CommandLine, HelpListsTheLanguageTablesSwitchesInTheirOrder) {
    std::vector<std::string> expected;
    for (const LanguageRow& row : LanguageRows) {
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
    const auto explanation = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("        the language, found anywhere on the command line");
    });
    ASSERT_NE(explanation, lines.end());
    auto first = explanation;
    while (first != lines.begin() && std::prev(first)->starts_with("  -") &&
           !std::prev(first)->starts_with("  --")) {
        --first;
    }
    std::vector<std::string> listed;
    for (auto line = first; line != explanation; ++line) {
        EXPECT_LE(line->size(), 80U) << *line;
        std::istringstream words(*line);
        for (std::string word; words >> word;) {
            listed.push_back(word);
        }
    }
    EXPECT_EQ(listed, expected);
}

TEST(CommandLine, OptionWithoutItsValueIsAnError) {
    const CommandLineOptions options = Parse({"-FR", "--internet-probe-address"});
    ASSERT_TRUE(options.Error);
    EXPECT_NE(options.Error->find("--internet-probe-address needs an address"), std::string::npos);
    EXPECT_FALSE(options.InternetProbeAddress);
    // The next argument is the value, whatever it is; it is then judged as an address.
    EXPECT_EQ(Parse({"--internet-probe-address", "-FR"}).InternetProbeAddress, "-FR");
    EXPECT_EQ(Parse({"--internet-probe-address="}).InternetProbeAddress, "");
}

struct RunRecordCase {
    const char* name;
    std::vector<std::string> line;
    bool verbose;
    std::string folder;
    std::optional<std::string> error;
};

void PrintTo(const RunRecordCase& c, std::ostream* out) {
    *out << c.name;
}

class RunRecordOptions : public testing::TestWithParam<RunRecordCase> {};

TEST_P(RunRecordOptions, VerboseAndReportComeFromTheCommandLineBesideTheOthers) {
    const RunRecordCase& c = GetParam();
    const CommandLineOptions options = Parse(c.line);
    EXPECT_EQ(options.Error, c.error);
    const SettingsOutcome outcome = ResolveProgramSettings(options, SettingsFileValue{});
    EXPECT_EQ(outcome.Settings.Verbose, c.verbose);
    EXPECT_EQ(outcome.Settings.ReportFolder, c.folder);
    if (!c.error) {
        EXPECT_FALSE(outcome.Error);
        EXPECT_EQ(outcome.Settings.InternetProbeAddress, options.InternetProbeAddress.value_or("8.8.8.8"));
    }
}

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
    [](const testing::TestParamInfo<RunRecordCase>& row) { return std::string(row.param.name); });

struct ResolveCase {
    const char* name;
    std::optional<std::string> file;
    bool fileUnreadable;
    std::optional<std::string> commandLine;
    std::string address;
    std::vector<std::string> warnings;
    std::optional<std::string> error;
};

class Resolving : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolving, DefaultThenFileThenCommandLineAndABadValueIsNeverUsed) {
    const ResolveCase& c = GetParam();
    CommandLineOptions options;
    options.InternetProbeAddress = c.commandLine;
    SettingsFileValue file;
    file.InternetProbeAddress = c.file;
    file.Unreadable = c.fileUnreadable;
    const SettingsOutcome outcome = ResolveProgramSettings(options, file);
    EXPECT_EQ(outcome.Settings.InternetProbeAddress, c.address);
    EXPECT_EQ(outcome.Warnings, c.warnings);
    EXPECT_EQ(outcome.Error, c.error);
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
    [](const testing::TestParamInfo<ResolveCase>& row) { return std::string(row.param.name); });

TEST(Resolving, AnOptionWithoutItsValueStaysAnError) {
    CommandLineOptions options;
    options.Error = "--internet-probe-address needs an address";
    const SettingsOutcome outcome = ResolveProgramSettings(options, SettingsFileValue{});
    EXPECT_EQ(outcome.Error, options.Error);
}

TEST(RunSettings, StartAtTheDefaultAndTestsSetThem) {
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
        saved_ = qgetenv("XDG_CONFIG_DIRS");
        hadValue_ = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
        ASSERT_TRUE(first_.isValid() && second_.isValid());
        qputenv("XDG_CONFIG_DIRS", (first_.path() + QLatin1Char(':') + second_.path()).toLocal8Bit());
    }
    void TearDown() override {
        if (hadValue_) {
            qputenv("XDG_CONFIG_DIRS", saved_);
        } else {
            qunsetenv("XDG_CONFIG_DIRS");
        }
    }
    static void Write(const QTemporaryDir& folder, const QByteArray& content) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("orvane")));
        QFile file(QDir(folder.path()).filePath(QStringLiteral("orvane/orvane-wizard.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir first_;
    QTemporaryDir second_;
    QByteArray saved_;
    bool hadValue_ = false;
};

TEST_F(SettingsFile, NoFileGivesNoValueAndCreatesNone) {
    const SettingsFileValue value = ReadSettingsFile();
    EXPECT_FALSE(value.InternetProbeAddress);
    EXPECT_FALSE(value.Unreadable);
    EXPECT_TRUE(QDir(first_.path()).isEmpty());
    EXPECT_TRUE(QDir(second_.path()).isEmpty());
}

TEST_F(SettingsFile, ReadsTheKeyAndLeavesTheFileAsItWas) {
    const QByteArray content = "# set by the packager\n[General]\nInternetProbeAddress=10.0.0.99\n";
    Write(second_, content);
    EXPECT_EQ(ReadSettingsFile().InternetProbeAddress, "10.0.0.99");
    QFile file(QDir(second_.path()).filePath(QStringLiteral("orvane/orvane-wizard.conf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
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
    Write(first_, "InternetProbeAddress=10.0.0.1, 10.0.0.2\n");
    EXPECT_EQ(ReadSettingsFile().InternetProbeAddress, "10.0.0.1, 10.0.0.2");
    Write(first_, "InternetProbeAddress=probe.example\n");
    const SettingsFileValue value = ReadSettingsFile();
    EXPECT_EQ(value.InternetProbeAddress, "probe.example");
    EXPECT_EQ(ResolveProgramSettings(CommandLineOptions{}, value).Settings.InternetProbeAddress, "8.8.8.8");
}

TEST_F(SettingsFile, AMalformedFileIsUnreadable) {
    Write(first_, "[General\nInternetProbeAddress=10.0.0.99\n");
    const SettingsFileValue value = ReadSettingsFile();
    EXPECT_TRUE(value.Unreadable);
    EXPECT_FALSE(value.InternetProbeAddress);
}

// The built program itself: what it prints and how it ends before any window opens.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramRun RunProgram(const QStringList& arguments, const QString& configFolders) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), configFolders);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORVANE_TEST_WIZARD), arguments);
    ProgramRun run;
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.out = program.readAllStandardOutput().toStdString();
    run.err = program.readAllStandardError().toStdString();
    return run;
}

TEST_F(SettingsFile, ProgramPrintsItsHelpAndEnds) {
    const ProgramRun run = RunProgram({QStringLiteral("-FR"), QStringLiteral("--help")}, first_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, HelpText());
    EXPECT_NE(run.out.find("--internet-probe-address ADDRESS"), std::string::npos);
    EXPECT_NE(run.out.find("/etc/xdg/orvane/orvane-wizard.conf"), std::string::npos);
    EXPECT_NE(run.out.find("-FR -GE"), std::string::npos);
    EXPECT_NE(run.out.find("  --verbose\n"), std::string::npos);
    EXPECT_NE(run.out.find("  --report DIR\n"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST_F(SettingsFile, ProgramRefusesABadAddressWithAClearMessage) {
    Write(first_, "InternetProbeAddress=probe.example\n");
    const ProgramRun run =
        RunProgram({QStringLiteral("--internet-probe-address"), QStringLiteral("10.0.0")}, first_.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "orvane-wizard: the internet probe address \"probe.example\" in the settings file is not a "
              "dotted IPv4 address such as 192.0.2.1; it stays 8.8.8.8\n"
              "orvane-wizard: the internet probe address \"10.0.0\" given on the command line is not a "
              "dotted IPv4 address such as 192.0.2.1 (see --help)\n");

    const ProgramRun missing = RunProgram({QStringLiteral("--internet-probe-address")}, first_.path());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("--internet-probe-address needs an address (see --help)"), std::string::npos);

    const ProgramRun noFolder =
        RunProgram({QStringLiteral("--verbose"), QStringLiteral("--report")}, second_.path());
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_EQ(noFolder.err, "orvane-wizard: --report needs a folder (see --help)\n");
}

} // namespace
