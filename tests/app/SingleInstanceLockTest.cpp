#include "app/SingleInstanceLock.h"

#include "support/WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
    EXPECT_EQ(lock.Acquire(""), SingleInstanceLock::Result::Unavailable);
}

// The environment variables that choose the lock's folder, set for one test and put back after it.
class LockFolderEnvironment : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME", "HOME"}) {
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                      : std::nullopt);
        }
        ASSERT_TRUE(temporary_.isValid() && home_.isValid());
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_CACHE_HOME");
        qputenv("TMPDIR", QFile::encodeName(temporary_.path()));
        qputenv("HOME", QFile::encodeName(home_.path()));
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                qputenv(name, *value);
            } else {
                qunsetenv(name);
            }
        }
    }
    static QString Mode(const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0
                   ? QString::number(info.st_mode & 07777, 8)
                   : QStringLiteral("missing");
    }
    // The user's name, as the folder "runtime-<name>" carries it.
    static QString UserName() {
        const passwd* entry = ::getpwuid(::geteuid());
        return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
    }

    QTemporaryDir temporary_;
    QTemporaryDir home_;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST_F(LockFolderEnvironment, TheRuntimeFolderIsUsedWhenNoOtherUserCanWriteIt) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EXPECT_EQ(QString::fromStdString(SingleInstanceLock::DefaultPath()),
              QDir(runtime.path()).filePath(QStringLiteral("orvane-wizard.lock")));

    // A runtime folder that others may write (or one that does not exist) is passed over for the
    // user's own folder in the temporary folder, made 0700.
    for (const QFileDevice::Permissions shared :
         {QFileDevice::Permissions(0x7777), QFileDevice::Permissions(0x7770)}) {
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), shared));
        const QString path = QString::fromStdString(SingleInstanceLock::DefaultPath());
        EXPECT_FALSE(path.startsWith(runtime.path())) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).path(),
                  QDir(temporary_.path()).filePath(QStringLiteral("runtime-") + UserName()));
        EXPECT_EQ(Mode(QFileInfo(path).path()), QStringLiteral("700"));
    }
    qputenv("XDG_RUNTIME_DIR", "/nonexistent/run/user/4242");
    EXPECT_TRUE(QString::fromStdString(SingleInstanceLock::DefaultPath()).startsWith(temporary_.path()));
}

TEST_F(LockFolderEnvironment, TheUsersOwnTemporaryFolderIsNarrowedToItsOwner) {
    const QString first = QString::fromStdString(SingleInstanceLock::DefaultPath());
    const QString folder = QFileInfo(first).path();
    ASSERT_EQ(Mode(folder), QStringLiteral("700"));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    EXPECT_EQ(QString::fromStdString(SingleInstanceLock::DefaultPath()), first);
    EXPECT_EQ(Mode(folder), QStringLiteral("700"));
}

TEST_F(LockFolderEnvironment, ALinkIsNeitherTheFolderNorTheLockFile) {
    // A link in the temporary folder where the user's folder should be: not followed.
    const QString folder = QDir(temporary_.path()).filePath(QStringLiteral("runtime-") + UserName());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    const QString path = QString::fromStdString(SingleInstanceLock::DefaultPath());
    EXPECT_TRUE(path.startsWith(home_.path())) << path.toStdString();

    // A lock file that is a link is not opened.
    QTemporaryDir lockFolder;
    const QString lockPath = QDir(lockFolder.path()).filePath(QStringLiteral("orvane-wizard.lock"));
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath(QStringLiteral("target")), lockPath));
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(lockPath.toStdString()), SingleInstanceLock::Result::Unavailable);
    EXPECT_FALSE(QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("target"))));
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
