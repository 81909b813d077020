/*
 * Turns the command line and the system-wide settings file into the settings of the process.
 * Parsing and reading only collect values as given, as optionals that keep "absent" apart from
 * "empty"; ResolveProgramSettings then checks them and merges them into an outcome with warnings
 * or an error. It stores nothing itself: UseProgramSettings puts accepted settings into the one
 * object that Settings returns and sets the log to match. The help text is built here too, with
 * its language switches taken from the language table.
 */
#include "app/ProgramSettings.h"

#include "app/LanguageTable.h"
#include "app/RouterText.h"
#include "app/RunLog.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view HelpOption = "--help";
constexpr std::string_view ShortHelpOption = "-h";

const QString Organisation = QStringLiteral("orvane");
const QString Application = QStringLiteral("orvane-wizard");

// The widest line of the help text.
constexpr std::size_t HelpWidth = 80;

// The language switches of the language table in the order they are tried, indented and wrapped to the
// help text's width.
std::string LanguageSwitchLines() {
    const std::string indent = "  ";
    std::string lines;
    std::string line = indent;
    for (const LanguageRow& row : LanguageRows) {
        const std::string_view languageSwitch = row.CommandSwitch;
        if (languageSwitch.empty()) {
            continue;
        }
        // The joining blank counts: a line of 75 characters still takes a switch of 4 (75 + 1 + 4
        // = 80), but one of 5 starts a new line. A line that holds only the indent is never
        // broken, so an overlong switch is printed without an empty line before it.
        if (line.size() > indent.size() && line.size() + 1 + languageSwitch.size() > HelpWidth) {
            lines += line + '\n';
            line = indent;
        }
        if (line.size() > indent.size()) {
            line += ' ';
        }
        line += languageSwitch;
    }
    return lines + line + '\n';
}

std::string NotAnAddress(std::string_view value, std::string_view where) {
    return "the internet probe address \"" + std::string(value) + "\" " + std::string(where) +
           " is not a dotted IPv4 address such as 192.0.2.1";
}

} // namespace

// Built with the defaults on the first call, so it can be read before UseProgramSettings has run.
// The reference is to the shared object itself: a change through it is seen by every later reader.
ProgramSettings& Settings() {
    static ProgramSettings settings;
    return settings;
}

// Copies the settings and passes Verbose on to the log. Writing to Settings() directly changes the
// field but leaves the log as it was.
void UseProgramSettings(const ProgramSettings& settings) {
    Settings() = settings;
    SetVerboseLog(settings.Verbose);
}

// Reads the text once from left to right, one number per pass of the outer loop. Empty text fails
// in the first pass, as it has no digit.
bool IsDottedIpv4Address(std::string_view text) {
    int parts = 0;
    bool allOnes = true;
    std::size_t at = 0;
    for (;;) {
        std::size_t digits = 0;
        unsigned value = 0;
        // Stopping after a fourth digit keeps the value at 9999 or less, so a long run of digits
        // cannot overflow it; the count of 4 is then refused below.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
            ++digits;
            ++at;
        }
        // A single "0" is allowed, but "01" has two digits of which the first is 0 and is refused.
        const bool leadingZero = digits > 1 && text[at - digits] == '0';
        if (digits == 0 || digits > 3 || leadingZero || value > 255) {
            return false;
        }
        allOnes = allOnes && value == 255;
        ++parts;
        if (parts == 4) {
            return at == text.size() && !allOnes;
        }
        if (at == text.size() || text[at] != '.') {
            return false;
        }
        ++at;
    }
}

// An error does not end the loop: the remaining arguments are still read, so a later --help is
// noticed. The error also stays when the same option follows with a good value.
CommandLineOptions ParseCommandLineOptions(int argc, const char* const* argv) {
    CommandLineOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == HelpOption || argument == ShortHelpOption) {
            options.Help = true;
        } else if (argument == InternetProbeAddressOption) {
            if (i + 1 >= argc) {
                options.Error = std::string(InternetProbeAddressOption) + " needs an address";
                continue;
            }
            // Stepping over the value keeps it from being read as an option in the next pass.
            options.InternetProbeAddress = argv[++i];
        } else if (argument.starts_with(InternetProbeAddressOption) &&
                   argument[InternetProbeAddressOption.size()] == '=') {
            // The exact option was handled above, so an argument that starts with it is longer and
            // has a character at that index. "--internet-probe-address=" gives an empty address,
            // which counts as given and is refused when the settings are resolved.
            options.InternetProbeAddress =
                std::string(argument.substr(InternetProbeAddressOption.size() + 1));
        } else if (argument == VerboseOption) {
            options.Verbose = true;
        } else if (argument == ReportOption ||
                   (argument.starts_with(ReportOption) && argument[ReportOption.size()] == '=')) {
            std::string folder;
            if (argument != ReportOption) {
                folder = argument.substr(ReportOption.size() + 1);
            } else if (i + 1 < argc) {
                folder = argv[++i];
            }
            // A missing value, "--report=" and an empty argument all end here. An empty folder
            // must not pass, because in ProgramSettings it means that no report is written.
            if (folder.empty()) {
                options.Error = std::string(ReportOption) + " needs a folder";
                continue;
            }
            options.ReportFolder = std::move(folder);
        }
    }
    return options;
}

SettingsFileValue ReadSettingsFile() {
    // Read only: nothing is set, so nothing is ever written back.
    const QSettings file(QSettings::NativeFormat, QSettings::SystemScope, Organisation, Application);
    SettingsFileValue result;
    // A file that does not exist is no error for QSettings: the status stays NoError and the key
    // is simply not found below.
    if (file.status() != QSettings::NoError) {
        result.Unreadable = true;
        return result;
    }
    const QVariant value = file.value(FromSystemText(InternetProbeAddressKey));
    // An absent key leaves the optional empty, so nothing is said about it. A key with an empty
    // value goes on as an empty text and later earns a warning.
    if (!value.isValid()) {
        return result;
    }
    // An unquoted value with commas reads as a list; it is no address either, and is shown as written.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    result.InternetProbeAddress = ToSystemText(text);
    return result;
}

SettingsOutcome ResolveProgramSettings(const CommandLineOptions& options, const SettingsFileValue& file) {
    SettingsOutcome outcome;
    if (file.Unreadable) {
        outcome.Warnings.push_back("the settings file cannot be read; the internet probe address stays " +
                                   outcome.Settings.InternetProbeAddress);
    }
    if (file.InternetProbeAddress) {
        if (IsDottedIpv4Address(*file.InternetProbeAddress)) {
            outcome.Settings.InternetProbeAddress = *file.InternetProbeAddress;
        } else {
            outcome.Warnings.push_back(NotAnAddress(*file.InternetProbeAddress, "in the settings file") +
                                       "; it stays " + outcome.Settings.InternetProbeAddress);
        }
    }
    outcome.Settings.Verbose = options.Verbose;
    outcome.Settings.ReportFolder = options.ReportFolder.value_or(std::string());
    // A parsing error goes first, and the address is then not checked, so at most one error is
    // reported.
    if (options.Error) {
        outcome.Error = options.Error;
    } else if (options.InternetProbeAddress) {
        if (IsDottedIpv4Address(*options.InternetProbeAddress)) {
            outcome.Settings.InternetProbeAddress = *options.InternetProbeAddress;
        } else {
            // The settings still hold the file's or the default address here, so a caller must
            // look at Error before using them.
            outcome.Error = NotAnAddress(*options.InternetProbeAddress, "given on the command line");
        }
    }
    return outcome;
}

// The switches come from LanguageRows and follow the table by themselves; the option names and the
// file path are written out and must be kept in step with the constants by hand.
std::string HelpText() {
    return "Usage: orvane-wizard [LANGUAGE] [--internet-probe-address ADDRESS] [--verbose]\n"
           "                     [--report DIR]\n"
           "\n"
           "Sets up the Orvane router: cabling, finding the router, the internet connection and the\n"
           "wireless network, then a check of each link from this computer to the internet.\n"
           "\n" +
           LanguageSwitchLines() +
           "        the language, found anywhere on the command line (tried in this order);\n"
           "        English without one\n"
           "  --internet-probe-address ADDRESS\n"
           "        a host on the internet that answers pings, as a dotted IPv4 address; the\n"
           "        network status check pings it once (default " +
           std::string(DefaultInternetProbeAddress) +
           ")\n"
           "  --verbose\n"
           "        log every stage (what it asked, how long it took, what it concluded) to\n"
           "        standard error, in the logging categories orvane.detection, orvane.router,\n"
           "        orvane.probes, orvane.apply, orvane.status and orvane.proxy\n"
           "  --report DIR\n"
           "        at each failure that opens a message, write a short report in English into\n"
           "        DIR (made when missing): the steps with their times and results, the error\n"
           "        code, the addresses, the router's markers, the proxy's host and port; never\n"
           "        a password, key or user name. The 10 newest reports are kept, as\n"
           "        orvane-report-<UTC time>-<code>.txt\n"
           "  -h, --help\n"
           "        this text\n"
           "\n"
           "Settings file, read only: /etc/xdg/orvane/orvane-wizard.conf (the same path under\n"
           "each folder of XDG_CONFIG_DIRS where that is set; the first that names the key wins):\n"
           "    [General]\n"
           "    InternetProbeAddress=ADDRESS\n"
           "The command line takes precedence over the file.\n";
}
