// The report of a failure (--report): what it holds and never holds, its file name, the ten newest
// kept, a folder that cannot be written, and the report written at a failure of the session.
#include "app/RunReport.h"

#include "MessageCapture.h"
#include "app/ProgramSettings.h"
#include "app/RouterText.h"
#include "app/RunRecord.h"
#include "app/SessionState.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const std::string AdminSecret = "Adm1n-s3cret";
const QDateTime Written =
    QDateTime::fromString(QStringLiteral("2024-05-02T08:09:10.011Z"), Qt::ISODateWithMs);

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

struct ContentCase {
    const char* Name;
    std::function<void(SessionState&, RunRecord&)> Set;
    // Whole lines of the report.
    std::vector<std::string> Lines;
};

void PrintTo(const ContentCase& c, std::ostream* out) {
    *out << c.Name;
}

class ReportContent : public testing::TestWithParam<ContentCase> {};

TEST_P(ReportContent, HoldsWhatSupportNeedsAndNeverThePassword) {
    SessionState session;
    // Typed in the message dialog: it belongs to no report.
    session.AdminPassword = AdminSecret;
    RunRecord record;
    GetParam().Set(session, record);
    const std::string text = RunReportText(session, record, Written);
    const std::vector<std::string> lines = Lines(text);

    for (const std::string& expected : GetParam().Lines) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << "no line \"" << expected << "\" in\n"
            << text;
    }
    EXPECT_EQ(lines.front(), "orvane-wizard run report");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Written: 2024-05-02T08:09:10.011Z"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Version: "); }),
              1);
    // One error code, whatever the router's values hold.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("Error code: "); }),
              1);
    EXPECT_EQ(text.find(AdminSecret), std::string::npos);
    for (const char c : text) {
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int(c) << " in\n" << text;
    }
}

RecordedStep Step(const char* startedUtc, qint64 durationMs, const char* category, const char* asked,
                  const char* concluded) {
    return {QDateTime::fromString(QString::fromLatin1(startedUtc), Qt::ISODateWithMs), durationMs, category,
            asked, concluded};
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportContent,
    testing::Values(
        ContentCase{"NothingKnownYet",
                    [](SessionState&, RunRecord&) {},
                    {"Language: English", "Error code: 0", "Adapter: not read in this run",
                     "PC address: 0.0.0.0", "Proxy: not asked in this run", "  no page read",
                     "Router's WAN gateway: not known", "Router's DNS server: not known",
                     "NetworkManager: reachable on the system bus", "Connection type: no connection type",
                     "Steps of the pages: Install Device 0, Internet Setting 0, Network Status 0"}},
        ContentCase{"WrongPasswordInFrench",
                    [](SessionState& s, RunRecord&) {
                        s.LanguageId = 2;
                        s.ErrorCode = ErrorId::WrongPassword;
                        s.InstallDeviceStep = 4;
                    },
                    {"Language: French (-FR)",
                     "Error code: 10030 (the router refused the administrator password)",
                     "Steps of the pages: Install Device 4, Internet Setting 0, Network Status 0"}},
        ContentCase{"Addresses",
                    [](SessionState& s, RunRecord& r) {
                        s.PcAddress = {192, 168, 0, 100};
                        s.PcGateway = {192, 168, 0, 1};
                        s.RouterAddress = {192, 168, 0, 1};
                        s.AdapterName = "eth1";
                        r.AdapterName = "veth-pc";
                    },
                    {"Adapter: veth-pc", "PC address: 192.168.0.100", "PC gateway: 192.168.0.1",
                     "Router address: 192.168.0.1"}},
        ContentCase{"AdapterOfTheDhcpMessage",
                    [](SessionState& s, RunRecord&) { s.AdapterName = "eth1"; },
                    {"Adapter: eth1"}},
        ContentCase{
            "NetworkManagerOutOfReach",
            [](SessionState& s, RunRecord&) { s.IsVistaOrLater = true; },
            {"NetworkManager: not reachable on the system bus (the user switches the adapter to DHCP)"}},
        ContentCase{"UnreachableProxy",
                    [](SessionState& s, RunRecord& r) {
                        s.ErrorCode = ErrorId::ProxyUnreachable;
                        s.ProxyAddress = "http://10.0.0.1:3999";
                        r.Proxy = "10.0.0.1:3999";
                    },
                    {"Error code: 12032 (the browser's proxy cannot be reached)", "Proxy: 10.0.0.1:3999"}},
        ContentCase{"NoProxy", [](SessionState&, RunRecord& r) { r.Proxy = ""; }, {"Proxy: none"}},
        ContentCase{"WanSide",
                    [](SessionState& s, RunRecord& r) {
                        s.ErrorCode = ErrorId::StatusWanDown;
                        s.WanType = WanTypePppoe;
                        s.WanGateway = "0.0.0.0";
                        s.WanDns = "10.0.0.53";
                        r.SetPageMarkers("state page /brevant.htm?rc=&rf=0004", ",0000 (WAN link down)");
                        r.SetPageMarkers("network page /brevant.htm?rc=&rf=0020", "Gateway=0.0.0.0");
                    },
                    {"Error code: 12020 (the router says that its internet (WAN) link is down)",
                     "Connection type: PPPoE", "Router's WAN gateway: 0.0.0.0",
                     "Router's DNS server: 10.0.0.53",
                     "  state page /brevant.htm?rc=&rf=0004: ,0000 (WAN link down)",
                     "  network page /brevant.htm?rc=&rf=0020: Gateway=0.0.0.0"}},
        ContentCase{"RouterValuesCannotForgeLines",
                    [](SessionState& s, RunRecord& r) {
                        s.ErrorCode = ErrorId::WanSettings;
                        s.WanGateway = "1.2.3.4\nError code: 0";
                        s.WanDns = std::string("\xff\x00", 2);
                        r.AdapterName = "eth\r0";
                    },
                    {"Router's WAN gateway: 1.2.3.4\\x0aError code: 0", "Router's DNS server: \\xff\\x00",
                     "Adapter: eth\\x0d0"}},
        ContentCase{"UnknownCode",
                    [](SessionState& s, RunRecord&) { s.ErrorCode = static_cast<ErrorId>(4711); },
                    {"Error code: 4711"}},
        ContentCase{
            "Steps",
            [](SessionState&, RunRecord& r) {
                r.AddStep(Step("2024-05-02T08:09:01.100Z", 1012, "orvane.probes",
                               "the discovery: \"QD\" broadcast to UDP port 9 on eth0, waiting 1000 ms",
                               "answer from 192.168.0.1"));
                r.AddStep(Step("2024-05-02T08:09:02.200Z", -1, "orvane.detection", "the detection",
                               "failed with error code 10030"));
            },
            {"  2024-05-02T08:09:01.100Z  1012 ms  orvane.probes  the discovery: \"QD\" broadcast to UDP "
             "port 9 on eth0, waiting 1000 ms: answer from 192.168.0.1",
             "  2024-05-02T08:09:02.200Z        -  orvane.detection  the detection: failed with error "
             "code 10030"}},
        ContentCase{"OnlyTheNewestSteps",
                    [](SessionState&, RunRecord& r) {
                        for (std::size_t i = 0; i <= RunRecord::StepCapacity; ++i) {
                            r.AddStep(
                                Step("2024-05-02T08:09:01.100Z", 1000, "orvane.status", "a read", "ok"));
                        }
                    },
                    {"  earlier steps left out: 1"}}),
    [](const testing::TestParamInfo<ContentCase>& row) { return std::string(row.param.Name); });

TEST(ReportFile, IsNamedByItsTimeInUtcAndItsCode) {
    EXPECT_EQ(RunReportFileName(Written, ErrorId::WrongPassword),
              QStringLiteral("orvane-report-20240502-080910-011-10030.txt"));
    // A time of another zone is written in UTC.
    EXPECT_EQ(RunReportFileName(Written.toOffsetFromUtc(7200), ErrorId::ProxyUnreachable),
              QStringLiteral("orvane-report-20240502-080910-011-12032.txt"));
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(ReportFolder, KeepsTheTenNewestReportsAndNothingElseIsTouched) {
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList older;
    for (int day = 10; day < 22; ++day) {
        older.append(QStringLiteral("orvane-report-202001%1-101010-000-10000.txt").arg(day));
    }
    const QStringList others = {QStringLiteral("notes.txt"), QStringLiteral("orvane-report-notes.txt")};
    for (const QString& name : older + others) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const QString name = RunReportFileName(QDateTime::currentDateTimeUtc(), ErrorId::StatusWanDown);
    QString problem;
    ASSERT_TRUE(WriteRunReport(folder.path(), name, "the report\n", problem)) << problem.toStdString();

    // The new one and the nine newest before it; the user's own files stay.
    QStringList expected = older.mid(older.size() - (KeptReports - 1)) + others;
    expected.append(name);
    expected.sort();
    EXPECT_EQ(FilesIn(folder.path()), expected);
    QFile written(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("the report\n"));
}

TEST(ReportFolder, IsMadeWhenMissing) {
    const QTemporaryDir base;
    const QString folder = base.filePath(QStringLiteral("support/reports"));
    QString problem;
    ASSERT_TRUE(WriteRunReport(folder, QStringLiteral("orvane-report-20240502-080910-011-10000.txt"), "r\n",
                               problem));
    EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("orvane-report-20240502-080910-011-10000.txt")});
}

QString ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? QString::number(info.st_mode & 07777, 8)
                                                                    : QStringLiteral("missing");
}

// The report names the user's network: the folders it makes and its files are the user's alone,
// whatever the umask; a folder that was there keeps its mode.
TEST(ReportFolder, FoldersItMakesAre0700AndReports0600) {
    const QTemporaryDir base;
    const mode_t umaskBefore = ::umask(0);
    QString problem;
    const QString folder = base.filePath(QStringLiteral("support/reports"));
    const bool written =
        WriteRunReport(folder, QStringLiteral("orvane-report-20240502-080910-011-10000.txt"), "r\n", problem);
    ::umask(umaskBefore);
    ASSERT_TRUE(written) << problem.toStdString();
    EXPECT_EQ(ModeOf(base.filePath(QStringLiteral("support"))), QStringLiteral("700"));
    EXPECT_EQ(ModeOf(folder), QStringLiteral("700"));
    EXPECT_EQ(ModeOf(QDir(folder).filePath(QStringLiteral("orvane-report-20240502-080910-011-10000.txt"))),
              QStringLiteral("600"));
    EXPECT_EQ(ModeOf(base.path()), QStringLiteral("700")); // QTemporaryDir's own, untouched

    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
    ASSERT_TRUE(WriteRunReport(folder, QStringLiteral("orvane-report-20240502-080911-011-10000.txt"), "r\n",
                               problem));
    EXPECT_EQ(ModeOf(folder), QStringLiteral("755"));
}

// Only plain files of the report's name are reports: a link of that name is never removed, nor is
// what it points to.
TEST(ReportFolder, LinksNamedAsReportsAreNotRemoved) {
    const QTemporaryDir folder;
    const QTemporaryDir elsewhere;
    QStringList links;
    for (int day = 10; day < 25; ++day) {
        const QString target = elsewhere.filePath(QStringLiteral("keep-%1").arg(day));
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        links.append(QStringLiteral("orvane-report-202001%1-101010-000-10000.txt").arg(day));
        ASSERT_TRUE(QFile::link(target, QDir(folder.path()).filePath(links.back())));
    }
    QString problem;
    ASSERT_TRUE(WriteRunReport(folder.path(), QStringLiteral("orvane-report-20300101-101010-000-10000.txt"),
                               "r\n", problem));
    EXPECT_EQ(FilesIn(folder.path()).size(), links.size() + 1);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files).size(), links.size());
}

struct UnwritableCase {
    const char* Name;
    // Below the file that stands in the way.
    const char* Below;
    const char* Problem;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.Name;
}

class UnwritableFolder : public testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableFolder, IsRefusedWithItsReasonAndTheFileInTheWayStaysAsItWas) {
    const QTemporaryDir base;
    const QString inTheWay = base.filePath(QStringLiteral("reports"));
    QFile file(inTheWay);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's own\n");
    file.close();

    QString problem;
    EXPECT_FALSE(WriteRunReport(inTheWay + QLatin1StringView(GetParam().Below),
                                QStringLiteral("orvane-report-20240502-080910-011-10000.txt"), "r\n",
                                problem));
    EXPECT_EQ(problem, QLatin1StringView(GetParam().Problem));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the user's own\n"));
    EXPECT_EQ(FilesIn(base.path()), QStringList{QStringLiteral("reports")});
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableFolder,
    testing::Values(UnwritableCase{"FileWhereTheFolderShouldBe", "",
                                   "a file stands where the folder should be"},
                    UnwritableCase{"FileWhereAFolderAboveShouldBe", "/today", "the folder cannot be made"}),
    [](const testing::TestParamInfo<UnwritableCase>& row) { return std::string(row.param.Name); });

// ReportFailure with the process's settings and session, as the window calls it.
class FailureReport : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(base_.isValid()); }
    void TearDown() override {
        Settings() = ProgramSettings();
        Session().ErrorCode = ErrorId::None;
    }
    QTemporaryDir base_;
};

TEST_F(FailureReport, WithoutAFolderNothingIsWrittenAndNothingSaid) {
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(base_.path()));
    Session().ErrorCode = ErrorId::WrongPassword;
    const MessageCapture capture;
    ReportFailure();
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(base_.path()).isEmpty());
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(FailureReport, WritesTheReportOfTheSessionsCode) {
    Settings().ReportFolder = ToSystemText(base_.filePath(QStringLiteral("reports")));
    Session().ErrorCode = ErrorId::StatusWanDown;
    ReportFailure();
    const QStringList files = FilesIn(base_.filePath(QStringLiteral("reports")));
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^orvane-report-\\d{8}-\\d{6}-\\d{3}-12020\\.txt$"))
                    .match(files.front())
                    .hasMatch())
        << files.front().toStdString();
    QFile file(base_.filePath(QStringLiteral("reports/")) + files.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nError code: 12020 (the router says"));
}

TEST_F(FailureReport, AFolderThatCannotBeWrittenIsToldOnceAndTheRunGoesOn) {
    const QString inTheWay = base_.filePath(QStringLiteral("reports"));
    QFile file(inTheWay);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Settings().ReportFolder = ToSystemText(inTheWay);
    const MessageCapture capture;
    Session().ErrorCode = ErrorId::WrongPassword;
    ReportFailure();
    Session().ErrorCode = ErrorId::WrongPassword;
    ReportFailure();

    const auto messages = capture.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().Type, QtWarningMsg);
    EXPECT_EQ(messages.front().Text, QStringLiteral("orvane-wizard: no run report written into %1: a file "
                                                    "stands where the folder should be")
                                         .arg(inTheWay));
}

} // namespace
