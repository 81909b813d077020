// Another user of the machine, played by the user nobody: they cannot make the wizard end by holding its
// lock (they made the wizard's folder in the temporary folder first, or a lock file in a shared runtime
// folder), and their files in a report folder shared with them are never removed. Needs root, to act
// as that other user.
#include "app/RunReport.h"
#include "app/SingleInstanceLock.h"
#include "support/NeedsRoot.h"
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
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A process of the user nobody that makes `folder` (open to all) when it is missing, makes the lock
// file in it (open to all) and holds the lock on it until the test ends.
class OtherUsersLock {
public:
    explicit OtherUsersLock(const QString& folder)
        : lockFile_(QDir(folder).filePath(QStringLiteral("orvane-wizard.lock"))) {
        // One process that holds the lock until its input ends (the test ends it).
        static const QString Holder =
            QStringLiteral("import fcntl, os, sys\n"
                           "os.umask(0)\n"
                           "os.makedirs(sys.argv[1], exist_ok=True)\n"
                           "fd = os.open(sys.argv[2], os.O_RDWR | os.O_CREAT, 0o666)\n"
                           "fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
                           "print('held', flush=True)\n"
                           "sys.stdin.read()\n");
        holder_.setProgram(QStringLiteral("setpriv"));
        holder_.setArguments({QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"),
                              QStringLiteral("-c"), Holder, folder, lockFile_});
        holder_.start();
    }
    ~OtherUsersLock() {
        holder_.closeWriteChannel();
        if (!holder_.waitForFinished(10000)) {
            holder_.kill();
            holder_.waitForFinished();
        }
    }
    OtherUsersLock(const OtherUsersLock&) = delete;
    OtherUsersLock& operator=(const OtherUsersLock&) = delete;

    // Once the lock is held.
    bool Held() {
        return testsupport::WaitUntil(
                   [this] { return holder_.canReadLine() || holder_.state() == QProcess::NotRunning; }) &&
               holder_.readLine().trimmed() == "held";
    }

private:
    QString lockFile_;
    QProcess holder_;
};

class AnotherUser : public testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::IsRoot()) {
            ORVANE_NEEDS_ROOT("acting as another user (nobody) needs root");
        }
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME", "HOME"}) {
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                      : std::nullopt);
        }
        // A temporary folder shared as /tmp is (sticky, open to all), and a home of the test's own.
        ASSERT_TRUE(temporary_.isValid() && home_.isValid() && shared_.isValid());
        for (const QTemporaryDir* folder : {&temporary_, &shared_}) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder->path()).constData(), 01777), 0);
        }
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

    // The folder the wizard would use first without a runtime folder.
    QString UsersTemporaryFolder() const {
        const passwd* entry = ::getpwuid(::geteuid());
        return QDir(temporary_.path())
            .filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(entry->pw_name));
    }

    QTemporaryDir temporary_;
    QTemporaryDir home_;
    QTemporaryDir shared_;

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

TEST_F(AnotherUser, WhoMadeTheTemporaryFolderFirstDoesNotHoldTheWizardsLock) {
    OtherUsersLock other(UsersTemporaryFolder());
    ASSERT_TRUE(other.Held());

    const std::string path = SingleInstanceLock::DefaultPath();
    EXPECT_FALSE(QString::fromStdString(path).startsWith(UsersTemporaryFolder())) << path;
    EXPECT_TRUE(QString::fromStdString(path).startsWith(home_.path())) << path;
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(path), SingleInstanceLock::Result::Acquired);
}

TEST_F(AnotherUser, ALockFileInASharedRuntimeFolderIsNotTheWizards) {
    // A runtime folder that everybody may write, as a careless setting could name.
    OtherUsersLock other(shared_.path());
    ASSERT_TRUE(other.Held());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared_.path()));
    const std::string path = SingleInstanceLock::DefaultPath();
    EXPECT_FALSE(QString::fromStdString(path).startsWith(shared_.path())) << path;

    // And asked for that lock file all the same, it is another user's file: no sign of another copy.
    SingleInstanceLock lock;
    EXPECT_EQ(lock.Acquire(QDir(shared_.path()).filePath(QStringLiteral("orvane-wizard.lock")).toStdString()),
              SingleInstanceLock::Result::Unavailable);
}

// The real program, started while nobody holds a lock in the folder it would have used first: it runs,
// and a second copy of the same user's still ends at once.
TEST_F(AnotherUser, CannotMakeTheWizardExit) {
    OtherUsersLock other(UsersTemporaryFolder());
    ASSERT_TRUE(other.Held());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess wizard;
    wizard.setProcessEnvironment(environment);
    wizard.start(QStringLiteral(ORVANE_TEST_WIZARD), {});
    ASSERT_TRUE(wizard.waitForStarted());
    const QString ownLock =
        QDir(home_.path()).filePath(QStringLiteral(".cache/orvane-wizard/orvane-wizard.lock"));
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return QFile::exists(ownLock) || wizard.state() != QProcess::Running; }));
    QTest::qWait(500);
    EXPECT_EQ(wizard.state(), QProcess::Running) << "the wizard ended: " << wizard.readAll().toStdString();

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(ORVANE_TEST_WIZARD), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(wizard.state(), QProcess::Running);

    wizard.terminate();
    ASSERT_TRUE(wizard.waitForFinished(30000));
}

// In a report folder shared with others, the wizard keeps and removes only its own reports.
TEST_F(AnotherUser, ReportsOfAnotherUserInASharedFolderStay) {
    QStringList theirs;
    for (int day = 10; day < 25; ++day) {
        theirs.append(QStringLiteral("orvane-report-202001%1-101010-000-10000.txt").arg(day));
        QFile file(QDir(shared_.path()).filePath(theirs.back()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(::fchown(file.handle(), 65534, 65534), 0);
    }
    for (int report = 0; report < KeptReports + 2; ++report) {
        const QString name =
            QStringLiteral("orvane-report-20300101-101010-%1-10000.txt").arg(report, 3, 10, QChar(u'0'));
        QString problem;
        ASSERT_TRUE(WriteRunReport(shared_.path(), name, "r\n", problem)) << problem.toStdString();
    }
    const QStringList left = QDir(shared_.path()).entryList(QDir::Files, QDir::Name);
    for (const QString& name : theirs) {
        EXPECT_TRUE(left.contains(name)) << name.toStdString() << " was removed";
    }
    EXPECT_EQ(left.size(), theirs.size() + KeptReports);
}

} // namespace
