/*
 * Turns the argument list into a CommandLine value that says whether to run with settings, print
 * text or report an error. The option table feeds the parser, and each option found is looked up
 * there again before its value goes to ApplyOption. The checks run in a fixed order: parse errors,
 * help, version, stray arguments, then option values. The first one that applies decides the
 * result.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QSet>

using namespace Qt::StringLiterals;

namespace routersim {

namespace {

const QString Description =
    uR"(orvane-routersim stands in for an Orvane Brevant router: its web interface and its answer to the discovery datagram.

Prints "OK <http-port> <udp-port>" on standard output once it listens (udp-port 0 with --no-udp).
Exit status: 0 after SIGTERM or SIGINT, 1 when it cannot listen or write its log, 2 for a bad option.)"_s;

// Added after the parser's own help text, because the application description is printed above the
// option list and this reference belongs below it.
const QString Pages = uR"(
Web interface (HTTP/1.0, Basic authentication as "admin" with --password; every answer closes the
connection):
  /                          start page
  /brevant.htm?rf=0004       state page: wan_state="1,000" dynamic, "2,000" PPPoE, "-1,000" unknown,
                             ",0000" link down
  /brevant.htm?rf=0020       network page: Gateway= and Domain Name Server=, 0.0.0.0 until a
                             /cgi-bin/prim command was applied
  /sysinfo.htm               system page with "A-String: ...;C=<channel mask>;"
  /cgi-bin/prim              Internet settings; "Wt" sets the mode shown (0200 PPPoE, else dynamic;
                             a link that is down stays down)
  /cgi-bin/wlap              wireless settings
  /cgi-bin/rebo              restart: answers, then refuses connections and ignores datagrams for
                             --restart-ms
  anything else              404
UDP: a datagram "QD" is answered with "QR"; anything else is ignored.

Faults: delay=MS waits before answering; hang reads the request and never answers; garbage-status
starts the answer with "XYZZY" instead of "HTTP/1.0"; oversized[=BYTES] answers 200 with a body of
exactly BYTES bytes (default 20000) to an authenticated request; unauthorized answers 401 to every
request; udp-silent leaves datagrams unanswered; udp-delay=MS answers them MS milliseconds late.)"_s;

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine result;
    QCommandLineParser parser;
    parser.setApplicationDescription(Description);
    // An option after a stray argument is still read as an option, so "x --help" shows the help
    // instead of complaining about "x".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s}, u"Show this help and exit."_s);
    const QCommandLineOption version(u"version"_s, u"Show the version and exit."_s);
    parser.addOption(help);
    parser.addOption(version);
    // An empty ValueName makes the option a plain flag that takes no value.
    for (const OptionInfo& option : OptionTable()) {
        parser.addOption(QCommandLineOption(option.Name, option.Description, option.ValueName));
    }

    // Returns a copy of `result`, so settings applied before the error are still in it; Outcome
    // tells the caller not to run.
    auto fail = [&](const QString& message) {
        result.Outcome = CommandLine::Action::Exit;
        result.ExitCode = 2;
        result.Error = u"orvane-routersim: %1\nTry \"orvane-routersim --help\".\n"_s.arg(message);
        return result;
    };

    // parse() only records an error, while process() would print and end the program itself.
    if (!parser.parse(arguments)) {
        return fail(parser.errorText());
    }
    // Option values have not been looked at yet, so help is shown even next to a value that
    // ApplyOption would refuse.
    if (parser.isSet(help)) {
        result.Outcome = CommandLine::Action::Exit;
        result.Output = parser.helpText() + Pages + u"\n"_s;
        return result;
    }
    if (parser.isSet(version)) {
        result.Outcome = CommandLine::Action::Exit;
        result.Output = u"orvane-routersim " ORVANE_ROUTERSIM_VERSION "\n"_s;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return fail(u"unexpected argument \"%1\""_s.arg(parser.positionalArguments().first()));
    }

    // Options in the order they were first given; a repeated option counts with its last value,
    // except --fault, whose values all count in order.
    QSet<QString> seen;
    // optionNames() repeats a name for each time it was given. With "--password a --password b"
    // the second entry is skipped, and parser.value() has already returned "b" for the first.
    for (const QString& name : parser.optionNames()) {
        if (seen.contains(name)) {
            continue;
        }
        seen.insert(name);
        const OptionInfo* option = FindOption(name);
        if (!option) {
            continue; // -h and --version were handled above
        }
        // A flag gets one null value, so that the loop below still calls ApplyOption once for it.
        const QStringList values = option->ValueName.isEmpty() ? QStringList{QString()}
                                   : name == u"fault"          ? parser.values(name)
                                                               : QStringList{parser.value(name)};
        for (const QString& value : values) {
            if (const std::optional<QString> error = ApplyOption(result.RunSettings, name, value)) {
                return fail(*error);
            }
        }
    }
    return result;
}

} // namespace routersim
