// The wizard's side of the privileged helper: how it finds the helper, what it hands it, how it reads
// what the helper says, and how it ends one that hangs or whose run is cancelled. Stand-in helpers are
// small shell scripts written by the test.
#include "platform/NetprobeHelper.h"
#include "platform/RunCancellation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

class HelperRun : public testing::Test {
protected:
    void TearDown() override {
        SetNetprobeHelperForTests({});
        RunCancellation::Instance().ResetForTests();
    }

    // A stand-in helper with this shell script as its body, put in place of the real one.
    void UseHelper(const std::string& body) {
        const QString path = dir_.filePath(QStringLiteral("orvane-netprobe"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("#!/bin/sh\n") + QByteArray::fromStdString(body) + '\n');
        file.close();
        ASSERT_TRUE(
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        SetNetprobeHelperForTests(path.toStdString());
    }
    std::string PathOf(const char* name) const {
        return dir_.filePath(QString::fromLatin1(name)).toStdString();
    }
    QByteArray Read(const char* name) const {
        QFile file(dir_.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Whether the process whose id the stand-in wrote to `name` still exists.
    bool StillRuns(const char* name) const {
        const pid_t pid = Read(name).trimmed().toInt();
        return pid > 0 && ::kill(pid, 0) == 0;
    }

    QTemporaryDir dir_;
};

// The real helper is found beside the program, as in a build tree (the tests are built beside it).
TEST_F(HelperRun, TheHelperIsFoundBesideTheProgram) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(FindNetprobeHelper(), (program.parent_path() / "orvane-netprobe").string());
}

struct StatusCase {
    const char* Name;
    std::string Body;
    HelperOutcome Outcome;
    std::string Line;

    friend void PrintTo(const StatusCase& row, std::ostream* out) { *out << row.Name; }
};

class HelperStatuses : public HelperRun, public testing::WithParamInterface<StatusCase> {};

TEST_P(HelperStatuses, BecomeTheProbesOutcome) {
    UseHelper(GetParam().Body);
    const HelperResult result = RunNetprobeHelper({"dhcp", "eth0"}, 2000ms);
    EXPECT_EQ(result.Outcome, GetParam().Outcome);
    EXPECT_EQ(result.Line, GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, HelperStatuses,
    testing::Values(StatusCase{"Offer", "echo offer; exit 0", HelperOutcome::Answered, "offer"},
                    StatusCase{"Silence", "echo silence; exit 4", HelperOutcome::NoAnswer, "silence"},
                    StatusCase{"NoCapability", "echo unavailable bind EACCES; exit 3",
                               HelperOutcome::Unavailable, "unavailable bind EACCES"},
                    StatusCase{"Unreachable", "echo unreachable 812; exit 5", HelperOutcome::Unreachable,
                               "unreachable 812"},
                    StatusCase{"NotSent", "echo not-sent ENETUNREACH; exit 6", HelperOutcome::NotSent,
                               "not-sent ENETUNREACH"},
                    StatusCase{"Refused", "echo usage >&2; exit 2", HelperOutcome::Refused, ""},
                    StatusCase{"Failed", "echo failed privileges EPERM; exit 1", HelperOutcome::Failed,
                               "failed privileges EPERM"},
                    StatusCase{"UnknownStatus", "exit 77", HelperOutcome::Failed, ""},
                    StatusCase{"Crash", "kill -SEGV $$", HelperOutcome::Failed, ""},
                    // Only the first line, and only printable text of it, reaches the log.
                    StatusCase{"UnprintableOutput", "printf 'offer\\033[2J\\001\\nforged line\\n'; exit 0",
                               HelperOutcome::Answered, "offer?[2J?"}),
    [](const testing::TestParamInfo<StatusCase>& row) { return std::string(row.param.Name); });

// The arguments arrive as given, one by one (no shell reads them), and the environment is empty.
TEST_F(HelperRun, TheHelperGetsItsArgumentsAndNoEnvironment) {
    UseHelper("for word in \"$@\"; do printf '[%s]' \"$word\"; done > " + PathOf("arguments") +
              "; cat /proc/$$/environ > " + PathOf("environment") + "; exit 4");
    qputenv("ORVANE_HELPER_TEST_MARK", "inherited");
    const HelperResult result =
        RunNetprobeHelper({"echo", "192.168.0.1", "128", "0", "1000; reboot"}, 2000ms);
    qunsetenv("ORVANE_HELPER_TEST_MARK");
    EXPECT_EQ(result.Outcome, HelperOutcome::NoAnswer);
    EXPECT_EQ(Read("arguments"), QByteArray("[echo][192.168.0.1][128][0][1000; reboot]"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(PathOf("environment"))));
    EXPECT_EQ(Read("environment"), QByteArray());
}

// Not there, or there without an execute bit: no helper is started.
TEST_F(HelperRun, AMissingOrUnusableHelperIsMissing) {
    SetNetprobeHelperForTests(PathOf("absent"));
    EXPECT_EQ(RunNetprobeHelper({"dhcp", "eth0"}, 2000ms).Outcome, HelperOutcome::Missing);
    UseHelper("touch " + PathOf("started") + "; echo offer");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(PathOf("orvane-netprobe")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(RunNetprobeHelper({"dhcp", "eth0"}, 2000ms).Outcome, HelperOutcome::Missing);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("started"))));
}

// A helper that hangs is ended once its time and the grace for its start are over, and the wait ran
// the event loop meanwhile (the window kept painting).
TEST_F(HelperRun, AHelperThatHangsIsEnded) {
    UseHelper("echo $$ > " + PathOf("pid") + "; exec sleep 60");
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, QCoreApplication::instance(), [&ticks] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    const HelperResult result = RunNetprobeHelper({"dhcp", "eth0"}, 100ms);
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(result.Outcome, HelperOutcome::TimedOut);
    EXPECT_LT(elapsed, 30000);
    EXPECT_GE(ticks, 10);
    EXPECT_FALSE(StillRuns("pid"));
}

TEST_F(HelperRun, ACancelledRunStartsNoHelper) {
    UseHelper("touch " + PathOf("started") + "; echo offer");
    RunCancellation::Instance().Cancel();
    EXPECT_EQ(RunNetprobeHelper({"dhcp", "eth0"}, 2000ms).Outcome, HelperOutcome::Cancelled);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PathOf("started"))));
}

// The user closes the window while the helper works: it is ended, and the wait returns at once instead
// of waiting out the helper's time.
TEST_F(HelperRun, CancellingTheRunEndsARunningHelper) {
    UseHelper("echo $$ > " + PathOf("pid") + "; exec sleep 60");
    QTimer::singleShot(300, QCoreApplication::instance(), [] { RunCancellation::Instance().Cancel(); });
    QElapsedTimer clock;
    clock.start();
    const HelperResult result = RunNetprobeHelper({"dhcp", "eth0"}, 20000ms);
    EXPECT_EQ(result.Outcome, HelperOutcome::Cancelled);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(StillRuns("pid"));
}

} // namespace
