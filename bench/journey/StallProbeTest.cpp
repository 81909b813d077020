// The journey benchmark's stall probe catches a stalled event loop, and forgets it when restarted.
#include "StallProbe.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Holds the calling thread's event loop, as a blocking call would.
void BlockTheLoop(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

TEST(StallProbe, SeesTheLoopHeldAndForgetsItWhenRestarted) {
    StallProbe probe;
    QTest::qWait(50);

    probe.Restart();
    QTest::qWait(300);
    const qint64 quiet = probe.LongestStallMs();

    probe.Restart();
    BlockTheLoop(std::chrono::milliseconds(200));
    QTest::qWait(50);
    const qint64 held = probe.LongestStallMs();
    EXPECT_GE(held, 200 - StallProbe::IntervalMs);
    EXPECT_GT(held, quiet);

    // The stall belongs to the measurement it happened in.
    probe.Restart();
    QTest::qWait(300);
    EXPECT_LT(probe.LongestStallMs(), held);
}

TEST(StallProbe, CountsAStallThatIsStillGoingOn) {
    StallProbe probe;
    QTest::qWait(50);
    probe.Restart();
    BlockTheLoop(std::chrono::milliseconds(200));
    EXPECT_GE(probe.LongestStallMs(), 200 - StallProbe::IntervalMs);
}

} // namespace
