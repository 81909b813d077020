/*
 * Checks that PumpDelay holds its caller for at least the time asked while events go on being
 * handled, so that timers, repaints and nested waits get their turn.
 */
#include "app/PumpDelay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class PaintCounter : public QWidget {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

TEST(PumpDelay, NeverReturnsBeforeTheTimeAsked) {
    for (const std::uint32_t wanted : {1u, 20u, 150u}) {
        QElapsedTimer clock;
        clock.start();
        PumpDelay(wanted);
        EXPECT_GE(clock.elapsed(), static_cast<qint64>(wanted));
    }
}

TEST(PumpDelay, ProcessesPendingEventsEvenForZero) {
    bool ran = false;
    QTimer::singleShot(0, qApp, [&ran] { ran = true; });
    PumpDelay(0);
    EXPECT_TRUE(ran);
}

TEST(PumpDelay, RepaintsAWindowInvalidatedJustBefore) {
    PaintCounter window;
    window.resize(50, 50);
    window.show();
    PumpDelay(50);
    // Showing the window brings paints of its own, so the count is taken only after a first wait
    // has let them pass.
    const int before = window.Paints;
    window.update();
    PumpDelay(0);
    PumpDelay(20);
    EXPECT_GT(window.Paints, before);
}

TEST(PumpDelay, HandlersRunDuringTheWaitAndMayWaitThemselves) {
    std::vector<int> order;
    QTimer::singleShot(10, qApp, [&order] {
        order.push_back(1);
        PumpDelay(30);
        order.push_back(2);
    });
    // The handler starts at about 10 ms and waits 30 more, so it ends well within these 100.
    PumpDelay(100);
    order.push_back(3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace
