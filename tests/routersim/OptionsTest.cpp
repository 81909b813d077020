// The simulator's options: the command line, the scenario file's lines and the faults.
#include "Options.h"

#include "CommandLine.h"
#include "Printing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace routersim;

namespace {

CommandLine parse(const QStringList& arguments) {
    return parseCommandLine(QStringList{u"orvane-routersim"_s} + arguments);
}

TEST(CommandLineOptions, DefaultsStandForTheRouterOnItsOwnNetwork) {
    const CommandLine commandLine = parse({});
    ASSERT_EQ(commandLine.action, CommandLine::Action::Run);
    const Settings& s = commandLine.settings;
    EXPECT_EQ(s.listen, QHostAddress(QHostAddress::AnyIPv4));
    EXPECT_EQ(s.port, 80);
    EXPECT_TRUE(s.password.isEmpty());
    EXPECT_TRUE(s.logPath.isEmpty());
    EXPECT_TRUE(s.udp);
    EXPECT_EQ(s.udpPort, 9);
    EXPECT_EQ(s.wanMode, WanMode::Dynamic);
    EXPECT_EQ(s.channels, u"1FFF"_s);
    EXPECT_EQ(s.wanGateway, u"10.0.0.1"_s);
    EXPECT_EQ(s.wanDns, u"10.0.0.53"_s);
    EXPECT_EQ(s.restartMs, 3000);
    EXPECT_FALSE(s.restartIcmpSysctl);
    EXPECT_TRUE(s.faults.isEmpty());
}

TEST(CommandLineOptions, SetsEverySetting) {
    const CommandLine commandLine = parse({u"--listen"_s,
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
                                           u"--scenario"_s,
                                           u"s.txt"_s,
                                           u"--fault"_s,
                                           u"delay=10@/a"_s,
                                           u"--fault"_s,
                                           u"hang"_s});
    ASSERT_EQ(commandLine.action, CommandLine::Action::Run) << commandLine.error.toStdString();
    const Settings& s = commandLine.settings;
    EXPECT_EQ(s.listen, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.password, u"pw"_s);
    EXPECT_EQ(s.logPath, u"-"_s);
    EXPECT_EQ(s.udpPort, 9009);
    EXPECT_FALSE(s.udp);
    EXPECT_EQ(s.wanMode, WanMode::Pppoe);
    EXPECT_EQ(s.channels, u"7FF"_s);
    EXPECT_EQ(s.wanGateway, u"192.0.2.1"_s);
    EXPECT_EQ(s.wanDns, u"192.0.2.53, 192.0.2.54"_s);
    EXPECT_EQ(s.restartMs, 0);
    EXPECT_TRUE(s.restartIcmpSysctl);
    EXPECT_EQ(s.scenarioPath, u"s.txt"_s);
    EXPECT_EQ(s.faults, (QList<Fault>{{FaultKind::Delay, 10, u"/a"_s}, {FaultKind::Hang, 0, {}}}));
}

TEST(CommandLineOptions, LaterValuesWinAndNoneDropsFaults) {
    const CommandLine commandLine =
        parse({u"--wan-mode"_s, u"down"_s, u"--fault"_s, u"hang"_s, u"--fault"_s, u"none"_s, u"--wan-mode"_s,
               u"unknown"_s, u"--fault"_s, u"unauthorized"_s});
    ASSERT_EQ(commandLine.action, CommandLine::Action::Run) << commandLine.error.toStdString();
    EXPECT_EQ(commandLine.settings.wanMode, WanMode::Unknown);
    EXPECT_EQ(commandLine.settings.faults, (QList<Fault>{{FaultKind::Unauthorized, 0, {}}}));
}

TEST(CommandLineOptions, BadOptionsExitWithStatusTwo) {
    const struct {
        QStringList arguments;
        QString message;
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
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const CommandLine commandLine = parse(c.arguments);
        EXPECT_EQ(commandLine.action, CommandLine::Action::Exit);
        EXPECT_EQ(commandLine.exitCode, 2);
        EXPECT_TRUE(commandLine.error.contains(c.message)) << commandLine.error.toStdString();
        EXPECT_TRUE(commandLine.output.isEmpty());
    }
}

TEST(CommandLineOptions, HelpAndVersionExitWithStatusZero) {
    for (const QString& option : {u"--help"_s, u"-h"_s, u"--version"_s}) {
        SCOPED_TRACE(option.toStdString());
        const CommandLine commandLine = parse({option});
        EXPECT_EQ(commandLine.action, CommandLine::Action::Exit);
        EXPECT_EQ(commandLine.exitCode, 0);
        EXPECT_TRUE(commandLine.output.contains(u"orvane-routersim"_s));
    }
}

TEST(ParseFault, ReadsKindValueAndPath) {
    const struct {
        QString text;
        std::optional<Fault> expected;
    } cases[] = {
        {u"delay=1500"_s, Fault{FaultKind::Delay, 1500, {}}},
        {u"delay=1500 @/brevant.htm"_s, Fault{FaultKind::Delay, 1500, u"/brevant.htm"_s}},
        {u"hang@/cgi-bin/prim"_s, Fault{FaultKind::Hang, 0, u"/cgi-bin/prim"_s}},
        {u"garbage-status"_s, Fault{FaultKind::GarbageStatus, 0, {}}},
        {u"oversized"_s, Fault{FaultKind::Oversized, kDefaultOversizedBytes, {}}},
        {u"oversized=0"_s, Fault{FaultKind::Oversized, 0, {}}},
        {u"unauthorized @ /"_s, Fault{FaultKind::Unauthorized, 0, u"/"_s}},
        {u"udp-silent"_s, Fault{FaultKind::UdpSilent, 0, {}}},
        {u"delay"_s, std::nullopt},
        {u"delay=soon"_s, std::nullopt},
        {u"hang=1"_s, std::nullopt},
        {u"udp-silent@/"_s, std::nullopt},
        {u"hang@brevant.htm"_s, std::nullopt},
        {u"Hang"_s, std::nullopt},
        {u""_s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString error;
        const std::optional<Fault> fault = parseFault(c.text, &error);
        EXPECT_EQ(fault, c.expected);
        EXPECT_EQ(error.isEmpty(), c.expected.has_value()) << error.toStdString();
    }
}

TEST(ActiveFaults, PathLimitsAFaultAndTheLastOfAKindCounts) {
    const QList<Fault> faults{{FaultKind::Delay, 100, {}},
                              {FaultKind::Delay, 700, u"/sysinfo.htm"_s},
                              {FaultKind::Hang, 0, u"/cgi-bin/prim"_s},
                              {FaultKind::Oversized, 5, {}},
                              {FaultKind::UdpSilent, 0, {}}};
    const ActiveFaults sysinfo = activeFaults(faults, u"/sysinfo.htm");
    EXPECT_EQ(sysinfo.delayMs, 700);
    EXPECT_FALSE(sysinfo.hang);
    EXPECT_EQ(sysinfo.oversizedBytes, 5);

    const ActiveFaults start = activeFaults(faults, u"/");
    EXPECT_EQ(start.delayMs, 100);
    EXPECT_FALSE(start.hang);

    EXPECT_TRUE(activeFaults(faults, u"/cgi-bin/prim").hang);
    EXPECT_FALSE(activeFaults(faults, u"/cgi-bin/prim?x=1").hang);

    const ActiveFaults datagram = activeFaults(faults, {});
    EXPECT_TRUE(datagram.udpSilent);
    EXPECT_EQ(datagram.delayMs, 100);
    EXPECT_FALSE(datagram.hang);
}

TEST(Scenario, LinesOverrideTheCommandLine) {
    Settings settings =
        parse({u"--wan-mode"_s, u"pppoe"_s, u"--password"_s, u"pw"_s, u"--fault"_s, u"hang"_s}).settings;
    const auto error = applyScenario(settings, u"# comment\n"
                                               u"\n"
                                               u"  wan-mode down  \r\n"
                                               u"channels=0fff\n"
                                               u"--wan-dns 10.9.9.9\n"
                                               u"fault delay=1500 @/brevant.htm\n"
                                               u"password  two words \n"
                                               u"restart-icmp-sysctl off\n"
                                               u"no-udp\n"_s);
    ASSERT_FALSE(error) << error->toStdString();
    EXPECT_EQ(settings.wanMode, WanMode::Down);
    EXPECT_EQ(settings.channels, u"0FFF"_s);
    EXPECT_EQ(settings.wanDns, u"10.9.9.9"_s);
    EXPECT_EQ(settings.password, u"two words"_s);
    EXPECT_FALSE(settings.restartIcmpSysctl);
    EXPECT_FALSE(settings.udp);
    EXPECT_EQ(settings.faults,
              (QList<Fault>{{FaultKind::Hang, 0, {}}, {FaultKind::Delay, 1500, u"/brevant.htm"_s}}));

    ASSERT_FALSE(applyScenario(settings, u"fault none\npassword\n"_s));
    EXPECT_TRUE(settings.faults.isEmpty());
    EXPECT_TRUE(settings.password.isEmpty());
}

TEST(Scenario, BadLineNamesItsNumberAndChangesNothing) {
    const struct {
        QString text;
        QString message;
    } cases[] = {
        {u"wan-mode pppoe\n\nwan-mode fast\n"_s, u"line 3"_s},
        {u"# a\nfault explode\n"_s, u"line 2"_s},
        {u"colour blue\n"_s, u"line 1"_s},
        {u"scenario other.txt\n"_s, u"scenario"_s},
        {u"no-udp maybe\n"_s, u"line 1"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Settings settings;
        const std::optional<QString> error = applyScenario(settings, c.text);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(c.message)) << error->toStdString();
        EXPECT_EQ(settings.wanMode, WanMode::Dynamic);
        EXPECT_TRUE(settings.udp);
    }
}

TEST(Scenario, StartupSettingsAreToldApart) {
    const Settings base;
    Settings behaviour = base;
    ASSERT_FALSE(applyScenario(behaviour, u"wan-mode down\npassword x\nfault hang\n"_s));
    EXPECT_FALSE(behaviour.startupDiffers(base));
    for (const QString& line :
         {u"port 8080"_s, u"listen 127.0.0.1"_s, u"log -"_s, u"udp-port 99"_s, u"no-udp"_s}) {
        SCOPED_TRACE(line.toStdString());
        Settings startup = base;
        ASSERT_FALSE(applyScenario(startup, line));
        EXPECT_TRUE(startup.startupDiffers(base));
    }
}

} // namespace
