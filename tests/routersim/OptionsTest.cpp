// The simulator's options: the command line, the scenario file's lines and the faults.
#include "Options.h"

#include "CommandLine.h"
#include "Printing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace routersim;

namespace {

// Puts the program's name in front, as in argv, so that the tests list just what a user would type
// after it.
CommandLine Parse(const QStringList& arguments) {
    return ParseCommandLine(QStringList{u"orvane-routersim"_s} + arguments);
}

// Parses an empty argument list, so each value below is the one a Settings object has when no
// option touches it. The outcome is asserted first, because the settings are of interest only for
// a run.
TEST(CommandLineOptions, DefaultsStandForTheRouterOnItsOwnNetwork) {
    const CommandLine commandLine = Parse({});
    ASSERT_EQ(commandLine.Outcome, CommandLine::Action::Run);
    const Settings& s = commandLine.RunSettings;
    // AnyIPv4 means every IPv4 interface of the machine, not just the loopback one.
    EXPECT_EQ(s.Listen, QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(s.Port, 80);
    EXPECT_TRUE(s.Password.isEmpty());
    EXPECT_TRUE(s.LogPath.isEmpty());
    EXPECT_TRUE(s.Udp);
    EXPECT_EQ(s.UdpPort, 9);
    EXPECT_EQ(s.Mode, WanMode::Dynamic);
    EXPECT_EQ(s.Channels, u"1FFF"_s);
    // The internet side is a documentation range, so that no address of it is taken for a private one.
    EXPECT_EQ(s.WanAddress, u"203.0.113.2"_s);
    EXPECT_EQ(s.WanGateway, u"203.0.113.1"_s);
    EXPECT_EQ(s.WanDns, u"203.0.113.53"_s);
    EXPECT_EQ(s.RestartMs, 3000);
    EXPECT_FALSE(s.RestartIcmpSysctl);
    EXPECT_FALSE(s.UnsetClock);
    EXPECT_TRUE(s.Faults.isEmpty());
}

// Mixes the forms "--name value" and "--name=value". The values differ from the defaults checked
// above, so an option that was parsed but not stored would show up here.
TEST(CommandLineOptions, SetsEverySetting) {
    const CommandLine commandLine = Parse({u"--listen"_s,
                                           u"127.0.0.1"_s,
                                           u"--port=0"_s,
                                           u"--password"_s,
                                           u"pw"_s,
                                           u"--log"_s,
                                           u"-"_s,
                                           u"--udp-port"_s,
                                           u"9009"_s,
                                           u"--no-udp"_s,
                                           u"--wan-mode"_s,
                                           u"pppoe"_s,
                                           u"--channels"_s,
                                           u"7fF"_s,
                                           u"--wan-gateway"_s,
                                           u"192.0.2.1"_s,
                                           u"--wan-dns"_s,
                                           u"192.0.2.53 ,192.0.2.54"_s,
                                           u"--restart-ms"_s,
                                           u"0"_s,
                                           u"--restart-icmp-sysctl"_s,
                                           u"--unset-clock"_s,
                                           u"--scenario"_s,
                                           u"s.txt"_s,
                                           u"--fault"_s,
                                           u"delay=10@/a"_s,
                                           u"--fault"_s,
                                           u"hang"_s});
    ASSERT_EQ(commandLine.Outcome, CommandLine::Action::Run) << commandLine.Error.toStdString();
    const Settings& s = commandLine.RunSettings;
    EXPECT_EQ(s.Listen, QHostAddress(QHostAddress::LocalHost));
    // Port 0 is a legal value, which asks the system for a free port; the bad values below begin
    // at 65536.
    EXPECT_EQ(s.Port, 0);
    EXPECT_EQ(s.Password, u"pw"_s);
    EXPECT_EQ(s.LogPath, u"-"_s);
    // The UDP port is stored as given even though --no-udp follows it; switching UDP off changes
    // Udp alone.
    EXPECT_EQ(s.UdpPort, 9009);
    EXPECT_FALSE(s.Udp);
    EXPECT_EQ(s.Mode, WanMode::Pppoe);
    // Hex digits are turned to upper case but not padded: 7fF becomes 7FF, not 07FF.
    EXPECT_EQ(s.Channels, u"7FF"_s);
    EXPECT_EQ(s.WanGateway, u"192.0.2.1"_s);
    // The list is written anew: blanks around the comma go and the addresses are joined with a
    // comma and one blank, so "A ,B" becomes "A, B".
    EXPECT_EQ(s.WanDns, u"192.0.2.53, 192.0.2.54"_s);
    EXPECT_EQ(s.RestartMs, 0);
    EXPECT_TRUE(s.RestartIcmpSysctl);
    EXPECT_TRUE(s.UnsetClock);
    // The path is kept as typed. The test creates no such file, since it looks at the parsed
    // settings alone.
    EXPECT_EQ(s.ScenarioPath, u"s.txt"_s);
    // Faults keep the order of the command line. A kind without a value gets 0, and a missing path
    // stays empty, which stands for every path.
    EXPECT_EQ(s.Faults, (QList<Fault>{{FaultKind::Delay, 10, u"/a"_s}, {FaultKind::Hang, 0, {}}}));
}

// Repeated options follow two rules. A setting with one value takes the last one given, so down
// and then unknown leaves Unknown. Faults add up instead, until none empties the list.
TEST(CommandLineOptions, LaterValuesWinAndNoneDropsFaults) {
    const CommandLine commandLine =
        Parse({u"--wan-mode"_s, u"down"_s, u"--fault"_s, u"hang"_s, u"--fault"_s, u"none"_s, u"--wan-mode"_s,
               u"unknown"_s, u"--fault"_s, u"unauthorized"_s});
    ASSERT_EQ(commandLine.Outcome, CommandLine::Action::Run) << commandLine.Error.toStdString();
    EXPECT_EQ(commandLine.RunSettings.Mode, WanMode::Unknown);
    // The list goes from hang to empty at none, and then gets unauthorized, so a single fault is
    // left. None drops what stands before it and not what follows.
    EXPECT_EQ(commandLine.RunSettings.Faults, (QList<Fault>{{FaultKind::Unauthorized, 0, {}}}));
}

TEST(CommandLineOptions, BadOptionsExitWithStatusTwo) {
    const struct {
        QStringList Arguments;
        // A part of the error text, mostly the option's name, so that the user can tell which
        // argument was refused without the test fixing the whole wording.
        QString Message;
    } cases[] = {
        {{u"--port"_s, u"65536"_s}, u"--port"_s},
        {{u"--port"_s, u"+80"_s}, u"--port"_s},
        {{u"--port"_s}, u"port"_s},
        {{u"--listen"_s, u"router.local"_s}, u"--listen"_s},
        {{u"--listen"_s, u"127.1"_s}, u"--listen"_s},
        {{u"--wan-gateway"_s, u"10.0.0"_s}, u"--wan-gateway"_s},
        {{u"--wan-gateway"_s, u"10.0.0.256"_s}, u"--wan-gateway"_s},
        {{u"--wan-gateway"_s, u"10.0.0.+1"_s}, u"--wan-gateway"_s},
        {{u"--wan-mode"_s, u"Dynamic"_s}, u"--wan-mode"_s},
        {{u"--channels"_s, u""_s}, u"--channels"_s},
        {{u"--channels"_s, u"123456789"_s}, u"--channels"_s},
        {{u"--wan-gateway"_s, u"::1"_s}, u"--wan-gateway"_s},
        {{u"--wan-address"_s, u"None"_s}, u"--wan-address"_s},
        {{u"--wan-address"_s, u"100.64.0"_s}, u"--wan-address"_s},
        {{u"--wan-dns"_s, u"10.0.0.1,"_s}, u"--wan-dns"_s},
        {{u"--restart-ms"_s, u"1e3"_s}, u"--restart-ms"_s},
        {{u"--log"_s, u""_s}, u"--log"_s},
        {{u"--fault"_s, u"oversized=-1"_s}, u"oversized"_s},
        {{u"--fault"_s, u"delay=600001"_s}, u"delay"_s},
        {{u"--fault"_s, u"garbage-status=1"_s}, u"garbage-status"_s},
        {{u"--fault"_s, u"unauthorized@"_s}, u"@"_s},
        {{u"--nothing"_s}, u"nothing"_s},
        {{u"extra"_s}, u"extra"_s},
    };
    for (const auto& c : cases) {
        // Adds the arguments to each failure message, as all rows share the same checks.
        SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
        const CommandLine commandLine = Parse(c.Arguments);
        EXPECT_EQ(commandLine.Outcome, CommandLine::Action::Exit);
        EXPECT_EQ(commandLine.ExitCode, 2);
        EXPECT_TRUE(commandLine.Error.contains(c.Message)) << commandLine.Error.toStdString();
        // The error travels in Error; Output is for text the user asked for, such as the help, and
        // has to stay empty here.
        EXPECT_TRUE(commandLine.Output.isEmpty());
    }
}

TEST(CommandLineOptions, HelpAndVersionExitWithStatusZero) {
    for (const QString& option : {u"--help"_s, u"-h"_s, u"--version"_s}) {
        SCOPED_TRACE(option.toStdString());
        const CommandLine commandLine = Parse({option});
        EXPECT_EQ(commandLine.Outcome, CommandLine::Action::Exit);
        // Status 0 sets an exit the user asked for apart from the status 2 of a bad option, though
        // both have the outcome Exit.
        EXPECT_EQ(commandLine.ExitCode, 0);
        EXPECT_TRUE(commandLine.Output.contains(u"orvane-routersim"_s));
    }
}

// A fault is written as kind, then "=value", then "@path", with blanks allowed around the @. A
// delay must have a value, a hang must not, and oversized may go without one. The UDP kinds take
// no path, as a datagram has none, and a path must begin with a slash.
TEST(ParseFault, ReadsKindValueAndPath) {
    const struct {
        QString Text;
        // No value means that the text must be refused. Note the two oversized rows: without a
        // value the default size is used, while an explicit 0 stays 0 and is not taken for a
        // missing one.
        std::optional<Fault> Expected;
    } cases[] = {
        {u"delay=1500"_s, Fault{FaultKind::Delay, 1500, {}}},
        {u"delay=1500 @/brevant.htm"_s, Fault{FaultKind::Delay, 1500, u"/brevant.htm"_s}},
        {u"hang@/cgi-bin/prim"_s, Fault{FaultKind::Hang, 0, u"/cgi-bin/prim"_s}},
        {u"garbage-status"_s, Fault{FaultKind::GarbageStatus, 0, {}}},
        {u"oversized"_s, Fault{FaultKind::Oversized, DefaultOversizedBytes, {}}},
        {u"oversized=0"_s, Fault{FaultKind::Oversized, 0, {}}},
        {u"unauthorized @ /"_s, Fault{FaultKind::Unauthorized, 0, u"/"_s}},
        {u"udp-silent"_s, Fault{FaultKind::UdpSilent, 0, {}}},
        {u"udp-delay=300"_s, Fault{FaultKind::UdpDelay, 300, {}}},
        {u"udp-delay"_s, std::nullopt},
        {u"udp-delay=300@/"_s, std::nullopt},
        {u"delay"_s, std::nullopt},
        {u"delay=soon"_s, std::nullopt},
        {u"hang=1"_s, std::nullopt},
        {u"udp-silent@/"_s, std::nullopt},
        {u"hang@brevant.htm"_s, std::nullopt},
        {u"Hang"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        QString error;
        const std::optional<Fault> fault = ParseFault(c.Text, &error);
        EXPECT_EQ(fault, c.Expected);
        // The error text and the fault exclude each other: a refused text must come with a reason,
        // and an accepted one must leave the string empty.
        EXPECT_EQ(error.isEmpty(), c.Expected.has_value()) << error.toStdString();
    }
}

// FaultsFor reduces the list to what holds for one path. A fault without a path matches
// everywhere, one with a path matches that path alone, and among matching faults of one kind the
// last one wins.
TEST(ActiveFaults, PathLimitsAFaultAndTheLastOfAKindCounts) {
    const QList<Fault> faults{{FaultKind::Delay, 100, {}},
                              {FaultKind::Delay, 700, u"/sysinfo.htm"_s},
                              {FaultKind::Hang, 0, u"/cgi-bin/prim"_s},
                              {FaultKind::Oversized, 5, {}},
                              {FaultKind::UdpSilent, 0, {}}};
    // Both delays match this path, 100 without a path and 700 for this page; 700 stands later and
    // counts. The hang belongs to another path and stays off.
    const ActiveFaults sysinfo = FaultsFor(faults, u"/sysinfo.htm");
    EXPECT_EQ(sysinfo.DelayMs, 700);
    EXPECT_FALSE(sysinfo.Hang);
    EXPECT_EQ(sysinfo.OversizedBytes, 5);

    // The start page is no prefix that takes in the other pages: the 700 of /sysinfo.htm does not
    // reach it, and 100 remains.
    const ActiveFaults start = FaultsFor(faults, u"/");
    EXPECT_EQ(start.DelayMs, 100);
    EXPECT_FALSE(start.Hang);

    EXPECT_TRUE(FaultsFor(faults, u"/cgi-bin/prim").Hang);
    // The path is compared as a whole, so a query spoils the match. Callers have to cut the query
    // off before they ask.
    EXPECT_FALSE(FaultsFor(faults, u"/cgi-bin/prim?x=1").Hang);

    // An empty path stands for a datagram. Faults bound to a page drop out, while those without a
    // path, the plain delay among them, are still reported.
    const ActiveFaults datagram = FaultsFor(faults, {});
    EXPECT_TRUE(datagram.UdpSilent);
    EXPECT_EQ(datagram.DelayMs, 100);
    EXPECT_FALSE(datagram.Hang);
}

TEST(Scenario, LinesOverrideTheCommandLine) {
    Settings settings =
        Parse({u"--wan-mode"_s, u"pppoe"_s, u"--password"_s, u"pw"_s, u"--fault"_s, u"hang"_s}).RunSettings;
    // The lines show what the format allows: comments, empty lines, blanks around a line, a
    // carriage return at its end, a blank or "=" before the value, and leading dashes as on the
    // command line.
    const auto error = ApplyScenario(settings, u"# comment\n"
                                               u"\n"
                                               u"  wan-mode down  \r\n"
                                               u"channels=0fff\n"
                                               u"--wan-dns 10.9.9.9\n"
                                               u"fault delay=1500 @/brevant.htm\n"
                                               u"password  two words \n"
                                               u"restart-icmp-sysctl off\n"
                                               u"no-udp\n"_s);
    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_EQ(settings.Mode, WanMode::Down);
    EXPECT_EQ(settings.Channels, u"0FFF"_s);
    EXPECT_EQ(settings.WanDns, u"10.9.9.9"_s);
    // Blanks around the value are cut, but the one inside it is kept, so a password may hold
    // several words.
    EXPECT_EQ(settings.Password, u"two words"_s);
    EXPECT_FALSE(settings.RestartIcmpSysctl);
    EXPECT_FALSE(settings.Udp);
    // The file's fault is added behind the hang from the command line; it does not replace the
    // list.
    EXPECT_EQ(settings.Faults,
              (QList<Fault>{{FaultKind::Hang, 0, {}}, {FaultKind::Delay, 1500, u"/brevant.htm"_s}}));

    // Works on the settings the first scenario left. "fault none" clears faults from both sources,
    // and a bare "password" sets the empty password.
    ASSERT_FALSE(ApplyScenario(settings, u"fault none\npassword\n"_s));
    EXPECT_TRUE(settings.Faults.isEmpty());
    EXPECT_TRUE(settings.Password.isEmpty());
}

// A scenario is applied as a whole or not at all, so a running router cannot end up with half of a
// file's settings.
TEST(Scenario, BadLineNamesItsNumberAndChangesNothing) {
    const struct {
        QString Text;
        QString Message;
    } cases[] = {
        {u"wan-mode pppoe\n\nwan-mode fast\n"_s, u"line 3"_s},
        {u"# a\nfault explode\n"_s, u"line 2"_s},
        {u"colour blue\n"_s, u"line 1"_s},
        {u"scenario other.txt\n"_s, u"scenario"_s},
        {u"no-udp maybe\n"_s, u"line 1"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Settings settings;
        const std::optional<QString> error = ApplyScenario(settings, c.Text);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(c.Message)) << error->toStdString();
        EXPECT_EQ(settings.Mode, WanMode::Dynamic);
        EXPECT_TRUE(settings.Udp);
    }
}

// StartupDiffers reports a change of the address, the ports, the log or the UDP switch. The mode,
// the password and the faults may change without it noticing.
TEST(Scenario, StartupSettingsAreToldApart) {
    const Settings base;
    Settings behaviour = base;
    ASSERT_FALSE(ApplyScenario(behaviour, u"wan-mode down\npassword x\nfault hang\n"_s));
    EXPECT_FALSE(behaviour.StartupDiffers(base));
    for (const QString& line :
         {u"port 8080"_s, u"listen 127.0.0.1"_s, u"log -"_s, u"udp-port 99"_s, u"no-udp"_s}) {
        SCOPED_TRACE(line.toStdString());
        // Starts from the base each time, so that one line alone has to make the difference. Each
        // line therefore gives a value other than the default.
        Settings startup = base;
        // The text has no line break at its end; the last line of a scenario counts without one.
        ASSERT_FALSE(ApplyScenario(startup, line));
        EXPECT_TRUE(startup.StartupDiffers(base));
    }
}

} // namespace
