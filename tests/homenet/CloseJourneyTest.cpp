// Closing the window during a step, through the real window: the step stops at once. The router
// receives nothing after the close, no message or picture follows, and the click that started the
// step returns without going on to the next step. (The process itself, gone within a second and
// followed by a new copy, is close_wizard.py's.)
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "platform/RunCancellation.h"
#include "support/WindowDriver.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

using testsupport::FrontPage;

class CloseDuringAStep : public homenet::WizardJourney {
protected:
    // Closes the window the way the window manager does (through its platform window) as soon as
    // `moment` holds, while the step runs; remembers how many lines the router's log had then.
    void CloseWhen(std::function<bool()> moment) {
        moment_ = std::move(moment);
        watch_.setInterval(5);
        QObject::connect(&watch_, &QTimer::timeout, &watch_, [this] {
            if (!closed_ && moment_()) {
                closed_ = true;
                watch_.stop();
                logLinesAtClose_ = net_.RouterSimLogEntries().size();
                Form().windowHandle()->close();
            }
        });
        watch_.start();
    }

    QStringList Paths() const { return RequestedPaths(); }

    // What the user and the router see after the close: the window gone, no message, no box, and
    // nothing more reached the router, also once every wait the step had left would be over.
    void ExpectStoppedAtTheClose(int longestRemainingWaitMs) {
        ASSERT_TRUE(closed_) << "the moment to close never came";
        EXPECT_FALSE(Form().isVisible());
        EXPECT_TRUE(RunCancelled());
        EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
        EXPECT_FALSE(windows_.ProxySettingDlg->isVisible());
        EXPECT_TRUE(MessageBox::TakeRecorded().empty());
        // Not PumpDelay: the run is cancelled, and its waits end at once.
        QTest::qWait(longestRemainingWaitMs);
        const std::vector<QJsonObject> entries = net_.RouterSimLogEntries();
        ASSERT_GE(entries.size(), logLinesAtClose_);
        for (std::size_t i = logLinesAtClose_; i < entries.size(); ++i) {
            ADD_FAILURE() << "the router received after the close: "
                          << entries[i].value(QStringLiteral("path")).toString().toStdString();
        }
    }

    std::function<bool()> moment_;
    QTimer watch_;
    bool closed_ = false;
    std::size_t logLinesAtClose_ = 0;
};

// The router has answered the login; the detection waits out the request's time, then would read the
// state page and hand over to Internet Setting.
TEST_F(CloseDuringAStep, DuringTheDetection) {
    QSignalSpy closed(&Form(), &TMainForm::Closed);
    CloseWhen([this] { return Paths().contains(QStringLiteral("/")); });
    RunDetection();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(FrontPage(Form()), Form().InstallDevicePL);
    EXPECT_EQ(Session().InternetSettingStep, 0) << "the detection handed over after the close";
    EXPECT_EQ(Paths(), QStringList{QStringLiteral("/")});
    ExpectStoppedAtTheClose(4000);
}

// The internet command was taken; the wireless command would follow after 1.5 s.
TEST_F(CloseDuringAStep, DuringTheSending) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    CloseWhen([this] { return Paths().contains(QStringLiteral("/cgi-bin/prim")); });
    testsupport::Click(Form().InternetSettingNextBtnIB);
    EXPECT_EQ(FrontPage(Form()), Form().InternetSettingPL);
    EXPECT_EQ(Session().NetworkStatusStep, 0);
    EXPECT_FALSE(Paths().contains(QStringLiteral("/cgi-bin/wlap")));
    EXPECT_FALSE(Paths().contains(QStringLiteral("/cgi-bin/rebo")));
    ExpectStoppedAtTheClose(6000);
}

// The status check read the router's state page; it would go on to its network page, the pings and
// the closing page.
TEST_F(CloseDuringAStep, DuringTheStatusCheck) {
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(DynamicIpWithoutSecurity()));
    CloseWhen([this] {
        const QStringList paths = Paths();
        const qsizetype restart = paths.indexOf(QStringLiteral("/cgi-bin/rebo"));
        return restart >= 0 && paths.indexOf(QStringLiteral("/brevant.htm"), restart) > restart;
    });
    testsupport::Click(Form().InternetSettingNextBtnIB);
    EXPECT_EQ(Session().NetworkStatusStep, 1);
    EXPECT_TRUE(Form().NetworkStatusLANErrIB->isHidden());
    EXPECT_TRUE(Form().NetworkStatusWANErrIB->isHidden());
    ExpectStoppedAtTheClose(4000);
}

} // namespace
