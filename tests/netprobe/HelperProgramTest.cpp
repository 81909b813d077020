// orvane-netprobe called directly, as any local user can call it once it holds its capabilities: what
// it refuses, and that the environment it is given changes nothing. The helper of the test build runs
// under the sanitizers, so a read outside its buffers ends it with a report instead of status 2.
#include "netprobe/helper/HelperArguments.h"
#include "platform/NetprobeHelper.h"
#include "support/NeedsRoot.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct HelperExit {
    int Status = -1;
    bool Crashed = true;
    QByteArray Output;
    QByteArray Errors;
};

// The environment of the test with whatever a caller could add that libraries read.
QProcessEnvironment FullEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::vector<std::pair<const char*, QString>> hostile{
        {"PATH", QStringLiteral("/nonexistent:.")},       {"IFS", QStringLiteral("/")},
        {"LANG", QStringLiteral("../../../../tmp/x")},    {"LC_ALL", QStringLiteral("../../../../tmp/x")},
        {"TZ", QStringLiteral("../../../../etc/passwd")}, {"LOCPATH", QStringLiteral("/tmp")},
        {"GCONV_PATH", QStringLiteral("/tmp")},           {"MALLOC_CHECK_", QStringLiteral("3")},
        {"HOSTALIASES", QStringLiteral("/etc/shadow")},   {"RES_OPTIONS", QStringLiteral("debug")},
        {"QT_PLUGIN_PATH", QStringLiteral("/tmp")},       {"ORVANE_HUGE", QString(100000, u'x')},
    };
    for (const auto& [name, value] : hostile) {
        environment.insert(QString::fromLatin1(name), value);
    }
    return environment;
}

HelperExit RunHelper(const std::vector<std::string>& arguments, const QProcessEnvironment& environment) {
    QStringList words;
    for (const std::string& argument : arguments) {
        words.append(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(FindNetprobeHelper()), words);
    HelperExit run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.Crashed = process.exitStatus() != QProcess::NormalExit;
    run.Status = process.exitCode();
    run.Output = process.readAllStandardOutput();
    run.Errors = process.readAllStandardError();
    return run;
}

struct RefusedCase {
    const char* Name;
    std::vector<std::string> Arguments;

    friend void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.Name; }
};

class HelperRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(HelperRefuses, WithTheUsageAndStatusTwoAndDoesNothing) {
    ASSERT_FALSE(FindNetprobeHelper().empty()) << "orvane-netprobe is built beside the tests";
    const HelperExit run = RunHelper(GetParam().Arguments, FullEnvironment());
    EXPECT_FALSE(run.Crashed) << run.Errors.toStdString();
    EXPECT_EQ(run.Status, 2) << run.Errors.toStdString();
    EXPECT_EQ(run.Output, QByteArray()) << "it printed a result";
    EXPECT_TRUE(run.Errors.startsWith("usage: orvane-netprobe")) << run.Errors.toStdString();
}

const std::string Address = "192.168.0.1";

std::vector<std::string> Echo(std::string address, std::string ttl = "128", std::string tos = "0",
                              std::string timeout = "1000") {
    return {"echo", std::move(address), std::move(ttl), std::move(tos), std::move(timeout)};
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, HelperRefuses,
    testing::Values(
        RefusedCase{"Nothing", {}}, RefusedCase{"AnotherJob", {"scan", "eth0"}},
        RefusedCase{"AnOption", {"--help"}}, RefusedCase{"DhcpAlone", {"dhcp"}},
        RefusedCase{"EchoAlone", {"echo"}}, RefusedCase{"JobInCapitals", {"DHCP", "eth0"}},
        // Adapter names the kernel would never give.
        RefusedCase{"EmptyAdapter", {"dhcp", ""}},
        RefusedCase{"AdapterOf16Bytes", {"dhcp", "abcdefghijklmnop"}},
        RefusedCase{"AdapterOf100000Bytes", {"dhcp", std::string(100000, 'e')}},
        RefusedCase{"PathAsAdapter", {"dhcp", "../../etc/passwd"}},
        RefusedCase{"SlashInAdapter", {"dhcp", "eth0/1"}}, RefusedCase{"DotAdapter", {"dhcp", "."}},
        RefusedCase{"DotDotAdapter", {"dhcp", ".."}}, RefusedCase{"AdapterWithSpace", {"dhcp", "eth 0"}},
        RefusedCase{"AdapterWithNewline", {"dhcp", "eth0\n"}},
        RefusedCase{"AdapterWithTab", {"dhcp", "\teth0"}}, RefusedCase{"AliasAdapter", {"dhcp", "eth0:1"}},
        RefusedCase{"SecondAdapter", {"dhcp", "eth0", "eth1"}},
        // Targets that are not a dotted address that can answer.
        RefusedCase{"HostName", Echo("router.local")}, RefusedCase{"AllOnes", Echo("255.255.255.255")},
        RefusedCase{"ThisNetwork", Echo("0.0.0.0")}, RefusedCase{"Multicast", Echo("224.0.0.1")},
        RefusedCase{"Reserved", Echo("240.0.0.1")}, RefusedCase{"LeadingZeros", Echo("192.168.000.001")},
        RefusedCase{"ShortForm", Echo("10.99")}, RefusedCase{"FiveNumbers", Echo("1.2.3.4.5")},
        RefusedCase{"EmptyNumber", Echo("1..2.3")}, RefusedCase{"TrailingDot", Echo("1.2.3.4.")},
        RefusedCase{"NumberTooLarge", Echo("192.168.0.256")},
        RefusedCase{"LeadingSpace", Echo(" 192.168.0.1")}, RefusedCase{"HexNumber", Echo("0xc0.168.0.1")},
        RefusedCase{"LongAddress", Echo(std::string(5000, '1'))},
        // Numbers out of range or in another form.
        RefusedCase{"TtlZero", Echo(Address, "0")}, RefusedCase{"Ttl256", Echo(Address, "256")},
        RefusedCase{"NegativeTtl", Echo(Address, "-1")}, RefusedCase{"SignedTtl", Echo(Address, "+5")},
        RefusedCase{"HexTtl", Echo(Address, "0x10")}, RefusedCase{"TtlWithLeadingZero", Echo(Address, "010")},
        RefusedCase{"Tos256", Echo(Address, "128", "256")}, RefusedCase{"EmptyTos", Echo(Address, "128", "")},
        RefusedCase{"TimeoutZero", Echo(Address, "128", "0", "0")},
        RefusedCase{"Timeout10001", Echo(Address, "128", "0", "10001")},
        RefusedCase{"HugeTimeout", Echo(Address, "128", "0", "99999999999999999999")},
        RefusedCase{"TimeoutWithExponent", Echo(Address, "128", "0", "1e3")},
        RefusedCase{"TimeoutWithUnit", Echo(Address, "128", "0", "1000ms")},
        RefusedCase{"NoTimeout", {"echo", Address, "128", "0"}},
        RefusedCase{"ExtraArgument", {"echo", Address, "128", "0", "1000", "1000"}}),
    [](const testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.Name); });

// The same echo to the loopback address with an empty and with a full, hostile environment: the same
// result. The raw socket needs root here (the helper of a build tree has no capabilities).
TEST(HelperEnvironment, ChangesNothing) {
    if (!testsupport::IsRoot()) {
        ORVANE_NEEDS_ROOT("the helper's raw ICMP socket needs root in a build tree");
    }
    for (const QProcessEnvironment& environment : {QProcessEnvironment(), FullEnvironment()}) {
        const HelperExit run = RunHelper({"echo", "127.0.0.1", "128", "0", "1000"}, environment);
        EXPECT_FALSE(run.Crashed) << run.Errors.toStdString();
        EXPECT_EQ(run.Status, 0) << run.Output.toStdString() << run.Errors.toStdString();
        EXPECT_TRUE(run.Output.startsWith("reply ")) << run.Output.toStdString();
    }
}

// Adapter names byte by byte, as the kernel's own check takes them (the program above receives only
// text that survives Qt's encoding): any byte but '/', ':', NUL and white space, 1 to 15 of them.
TEST(HelperAdapterNames, AreTakenAsTheKernelTakesThem) {
    const std::vector<std::pair<std::string, bool>> names{
        {"eth0", true},
        {"wlp2s0", true},
        {"br-lan.10", true},
        {"abcdefghijklmno", true},
        {"en\xc3\xa9", true},
        {"-eth0", true},
        {"abcdefghijklmnop", false},
        {"", false},
        {".", false},
        {"..", false},
        {"...", true},
        {"eth\xa0"
         "0",
         false},
        {"eth\r0", false},
        {"eth\v0", false},
        {std::string("eth\0"
                     "0",
                     5),
         false},
    };
    for (const auto& [name, taken] : names) {
        EXPECT_EQ(IsAdapterName(name), taken) << testing::PrintToString(name);
    }
}

} // namespace
