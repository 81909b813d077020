#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings that a user or a packager can change without rebuilding. They come from the command
// line and from one system-wide settings file read through QSettings; the program only reads them and
// keeps nothing of its own between runs.

// A public DNS resolver that answers pings.
inline constexpr std::string_view DefaultInternetProbeAddress = "8.8.8.8";

inline constexpr std::string_view InternetProbeAddressOption = "--internet-probe-address";
// The key in the settings file (in its [General] group).
inline constexpr std::string_view InternetProbeAddressKey = "InternetProbeAddress";

inline constexpr std::string_view VerboseOption = "--verbose";
inline constexpr std::string_view ReportOption = "--report";

struct ProgramSettings {
    // The host on the internet that the network status check pings once, a dotted IPv4 address.
    std::string InternetProbeAddress{DefaultInternetProbeAddress};
    // --verbose: every stage is logged to standard error (app/RunLog.h).
    bool Verbose = false;
    // --report: the folder (system text, as given) that takes a report at each failure that opens a
    // dialog (app/RunReport.h); empty: no report is written.
    std::string ReportFolder;
};

// The settings of this process: set once at start-up. Tests set the fields directly.
ProgramSettings& Settings();

// Makes them the settings of this process, as the program does at start-up: --verbose turns the log on.
void UseProgramSettings(const ProgramSettings& settings);

// Four decimal numbers from 0 to 255 joined by dots, without leading zeros (which other readers take
// for octal), other than 255.255.255.255 (the all-ones address, to which no echo is ever sent).
bool IsDottedIpv4Address(std::string_view text);

// What the command line asks for, beside the language switch (which is looked for in the whole
// command line, see LanguageTable.h). Other arguments are left alone.
struct CommandLineOptions {
    bool Help = false;
    // The value of --internet-probe-address as given, not yet checked; the last one given counts.
    std::optional<std::string> InternetProbeAddress;
    bool Verbose = false;
    // The folder of --report; the last one given counts.
    std::optional<std::string> ReportFolder;
    // Why the command line cannot be used (an option without its value); empty when it can.
    std::optional<std::string> Error;
};
CommandLineOptions ParseCommandLineOptions(int argc, const char* const* argv);

// The value that the system-wide settings file gives, if any. The file is found as Qt's system scope
// finds "orvane/orvane-wizard.conf": in each folder of XDG_CONFIG_DIRS (/etc/xdg by default), the first
// that holds the key wins. Never written.
struct SettingsFileValue {
    std::optional<std::string> InternetProbeAddress;
    // The file exists but cannot be read as a settings file.
    bool Unreadable = false;
};
SettingsFileValue ReadSettingsFile();

// The settings of a run: the default, replaced by the file's value, replaced by the command line's;
// --verbose and --report come from the command line only.
// A value that is not a dotted IPv4 address is never used: from the file it leaves the default in
// place with a warning; from the command line it is an error and the program does not start.
struct SettingsOutcome {
    ProgramSettings Settings;
    // One line each, for the user.
    std::vector<std::string> Warnings;
    std::optional<std::string> Error;
};
SettingsOutcome ResolveProgramSettings(const CommandLineOptions& options, const SettingsFileValue& file);

// The text of --help.
std::string HelpText();
