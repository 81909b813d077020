// The journey benchmark's stall probe catches a stalled event loop, and forgets it when restarted; its
// sampler tells where the loop was held.
#include "StallProbe.h"

#include "StallSampler.h"

#include <QTest>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// Holds the loop in a function of its own, which the sampler must name (exported, not inlined).
__attribute__((noinline)) void HoldTheLoopInAKnownPlace(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
    asm volatile("" ::: "memory");
}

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

TEST(StallProbe, LeavesOutAGapItsExcuseAccountsFor) {
    StallProbe probe;
    // The excuse accepts gaps of at least 150 ms and remembers the longest it was asked about.
    qint64 askedNs = 0;
    probe.SetExcuse([&askedNs](qint64 startNs, qint64 endNs) {
        askedNs = std::max(askedNs, endNs - startNs);
        return endNs - startNs >= 150'000'000;
    });
    QTest::qWait(50);
    probe.Restart();
    BlockTheLoop(std::chrono::milliseconds(80));
    QTest::qWait(50);
    BlockTheLoop(std::chrono::milliseconds(200));
    QTest::qWait(50);
    const qint64 stall = probe.LongestStallMs();
    EXPECT_GE(askedNs, 200'000'000);
    EXPECT_GE(stall, 80 - StallProbe::IntervalMs);
    EXPECT_LT(stall, 150);
}

TEST(StallSampler, NamesWhereTheLongestStallHeldTheLoop) {
    StallSampler sampler;
    QTest::qWait(50);
    sampler.Restart();
    QTest::qWait(200);
    EXPECT_TRUE(sampler.LongestStallStack().Frames.empty()) << "no stall yet";

    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    QTest::qWait(50);
    HoldTheLoopInAKnownPlace(std::chrono::milliseconds(300));
    QTest::qWait(50);
    const StallSampler::Stack stack = sampler.LongestStallStack();
    EXPECT_GE(stack.StallMs, 200);
    EXPECT_GE(stack.Samples, 2);
    const bool named = std::any_of(stack.Frames.begin(), stack.Frames.end(), [](const std::string& frame) {
        return frame.find("HoldTheLoopInAKnownPlace") != std::string::npos;
    });
    EXPECT_TRUE(named) << "the longest stall's stack does not name the function that held the loop";

    sampler.Restart();
    EXPECT_TRUE(sampler.LongestStallStack().Frames.empty());
}

} // namespace
