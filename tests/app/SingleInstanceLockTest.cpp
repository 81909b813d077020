#include "app/SingleInstanceLock.h"

#include "support/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SingleInstanceLock, ASecondHolderIsRefusedUntilTheFirstReleases) {
    QTemporaryDir folder;
    const std::string path = QDir(folder.path()).filePath(QStringLiteral("wizard.lock")).toStdString();

    SingleInstanceLock first;
    SingleInstanceLock second;
    EXPECT_EQ(first.Acquire(path), SingleInstanceLock::Result::Acquired);
    EXPECT_EQ(second.Acquire(path), SingleInstanceLock::Result::HeldByAnotherCopy);
    first.Release();
    EXPECT_EQ(second.Acquire(path), SingleInstanceLock::Result::Acquired);
}

TEST(SingleInstanceLock, AnUnusableLockPlaceIsNotMistakenForAnotherCopy) {
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire("/nonexistent-folder/wizard.lock"), SingleInstanceLock::Result::Unavailable);
}

TEST(SingleInstanceLock, DefaultPathLiesInTheRuntimeFolder) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(SingleInstanceLock::DefaultPath(), "/run/user/4242/orvane-wizard.lock");
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceLock::DefaultPath().rfind("/tmp/orvane-wizard-", 0), 0u);
    qputenv("XDG_RUNTIME_DIR", saved);
}

// The real program: while one copy runs, a second one ends at once with code 0 and no window.
TEST(SingleInstance, SecondCopyExitsZeroWhileTheFirstRuns) {
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(QStringLiteral(ORVANE_TEST_WIZARD), {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the lock once its lock file exists and it is still running.
    const QString lockFile = QDir(runtime.path()).filePath(QStringLiteral("orvane-wizard.lock"));
    ASSERT_TRUE(testsupport::WaitUntil([&lockFile] { return QFile::exists(lockFile); }));
    QTest::qWait(500);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(ORVANE_TEST_WIZARD), {QStringLiteral("-FR")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAll().isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
}

} // namespace
