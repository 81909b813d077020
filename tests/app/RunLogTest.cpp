// The log of a run: the six categories, off unless --verbose turns them on; the steps they log and the
// record the reports are made from; what a log line may show of a URL and of text from outside.
#include "app/RunLog.h"

#include "MessageCapture.h"
#include "app/ProgramSettings.h"
#include "app/RunRecord.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct UrlCase {
    const char* Name;
    const char* Url;
    const char* Logged;
};

void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << c.Name;
}

class UrlForLog : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlForLog, ShowsThePathAloneNeverTheQueryNorCredentials) {
    EXPECT_EQ(UrlPathForLog(GetParam().Url), GetParam().Logged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UrlForLog,
    testing::Values(
        UrlCase{"Command", "http://192.168.0.1/cgi-bin/prim?rc=@&rf=0008&IU0=jane&IW0=s3cret",
                "/cgi-bin/prim?(query not shown)"},
        UrlCase{"RequestLine", "/cgi-bin/wlap?KM%23=00FF&PK=k3y", "/cgi-bin/wlap?(query not shown)"},
        UrlCase{"StartPage", "http://192.168.0.1", "/"},
        UrlCase{"QueryRightAfterTheHost", "http://192.168.0.1?IW0=s3cret", "/?(query not shown)"},
        UrlCase{"Fragment", "http://192.168.0.1/page#IW0=s3cret", "/page?(query not shown)"},
        UrlCase{"CredentialsBeforeTheHost", "http://jane:s3cret@proxy:3128/x?y", "/x?(query not shown)"},
        UrlCase{"CredentialsWithoutAPath", "http://jane:s3cret@proxy:3128", "/"},
        UrlCase{"LineBreakInThePath", "http://h/a\nforged line", "/a\\x0aforged line"},
        UrlCase{"Empty", "", "/"}),
    [](const testing::TestParamInfo<UrlCase>& row) { return std::string(row.param.Name); });

struct TextCase {
    const char* Name;
    std::string Text;
    const char* Logged;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.Name;
}

class PrintableForLog : public testing::TestWithParam<TextCase> {};

TEST_P(PrintableForLog, KeepsPrintableAsciiAndEscapesEveryOtherByte) {
    EXPECT_EQ(PrintableText(GetParam().Text), GetParam().Logged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintableForLog,
    testing::Values(TextCase{"Address", "10.0.0.1", "10.0.0.1"},
                    TextCase{"LineBreaks", "10.0.0.1\r\nError code: 0", "10.0.0.1\\x0d\\x0aError code: 0"},
                    TextCase{"Nul", std::string("a\0b", 3), "a\\x00b"},
                    TextCase{"Backslash", "a\\x41", "a\\x5cx41"},
                    TextCase{"EightBit", "caf\xc3\xa9\x7f", "caf\\xc3\\xa9\\x7f"}, TextCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TextCase>& row) { return std::string(row.param.Name); });

// The six categories as the program names them.
const QLoggingCategory& (*const Categories[])() = {&DetectionLog, &RouterLog, &ProbesLog,
                                                   &ApplyLog,     &StatusLog, &ProxyLog};

class RunLog : public testing::Test {
protected:
    void SetUp() override { CurrentRunRecord() = RunRecord(); }
    void TearDown() override {
        UseProgramSettings(ProgramSettings{});
        CurrentRunRecord() = RunRecord();
    }
};

TEST_F(RunLog, WithoutVerboseNothingIsLoggedButTheStepsAreKept) {
    UseProgramSettings(ProgramSettings{});
    const MessageCapture capture;
    for (const auto category : Categories) {
        RunStep step(category(), "asked");
        step.Done("concluded");
    }
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(CurrentRunRecord().Steps().size(), std::size(Categories));
}

TEST_F(RunLog, VerboseLogsEveryCategoryWhatItAskedHowLongAndWhatItConcluded) {
    ProgramSettings settings;
    settings.Verbose = true;
    UseProgramSettings(settings);
    const MessageCapture capture;
    for (const auto category : Categories) {
        RunStep step(category(), "the router's WAN state");
        step.Done("up");
    }
    RunStep::Note(StatusLog(), "the network status check", "passed");

    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), std::size(Categories) + 1);
    const char* const names[] = {"orvane.detection", "orvane.router", "orvane.probes",
                                 "orvane.apply",     "orvane.status", "orvane.proxy"};
    for (std::size_t i = 0; i < std::size(Categories); ++i) {
        EXPECT_EQ(messages[i].Category, QByteArray(names[i]));
        EXPECT_EQ(messages[i].Type, QtInfoMsg);
        EXPECT_TRUE(messages[i].Text.contains(
            QRegularExpression(QStringLiteral("^the router's WAN state: up \\(\\d+ ms\\)$"))))
            << messages[i].Text.toStdString();
    }
    EXPECT_EQ(messages.back().Text, QStringLiteral("the network status check: passed"));

    // The record holds the same steps, with the category's name.
    const RunRecord& record = CurrentRunRecord();
    ASSERT_EQ(record.Steps().size(), messages.size());
    EXPECT_EQ(record.Steps().front().Category, "orvane.detection");
    EXPECT_GE(record.Steps().front().DurationMs, 0);
    EXPECT_EQ(record.Steps().back().DurationMs, -1);
    EXPECT_EQ(record.Steps().back().Concluded, "passed");

    // Off again: nothing more.
    UseProgramSettings(ProgramSettings{});
    RunStep::Note(ProxyLog(), "the browser's proxy", "none");
    EXPECT_EQ(capture.Messages().size(), messages.size());
}

TEST_F(RunLog, TheRecordKeepsTheNewestStepsAndTheLastMarkersOfEachPage) {
    RunRecord record;
    const std::size_t total = RunRecord::StepCapacity + 5;
    for (std::size_t i = 0; i < total; ++i) {
        record.AddStep(
            {QDateTime::currentDateTimeUtc(), 1, "orvane.router", "read " + std::to_string(i), "ok"});
    }
    ASSERT_EQ(record.Steps().size(), RunRecord::StepCapacity);
    EXPECT_EQ(record.DroppedSteps(), 5u);
    EXPECT_EQ(record.Steps().front().Asked, "read 5");
    EXPECT_EQ(record.Steps().back().Asked, "read " + std::to_string(total - 1));

    record.SetPageMarkers("state page", "1,000 (dynamic IP)");
    record.SetPageMarkers("network page", "Gateway=0.0.0.0");
    record.SetPageMarkers("state page", ",0000 (WAN link down)");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"state page", ",0000 (WAN link down)"}, {"network page", "Gateway=0.0.0.0"}};
    EXPECT_EQ(record.PageMarkers(), expected);
}

} // namespace
