// Closing the window cancels the run: every wait of the window's thread ends at once, also a wait that
// is under way and the waits nested inside it, and none falls back to waiting the blocking way.
#include "platform/RunCancellation.h"

#include "app/PumpDelay.h"
#include "platform/EventPumpingWait.h"
#include "platform/SocketWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Far longer than any test may take: a wait that lasts anywhere near it did not end on the cancel.
constexpr auto LongWait = 60s;
constexpr qint64 WellBeforeTheLongWaitMs = 20000;

// A datagram socket on loopback that nobody sends to: it never becomes readable.
class QuietSocket {
public:
    QuietSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~QuietSocket() { ::close(fd_); }
    QuietSocket(const QuietSocket&) = delete;
    QuietSocket& operator=(const QuietSocket&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

struct WaitCase {
    const char* Name;
    std::function<void()> Wait;
};

class CancelledRun : public testing::TestWithParam<WaitCase> {
protected:
    void TearDown() override { RunCancellation::Instance().ResetForTests(); }
};

TEST_P(CancelledRun, EndsAWaitUnderWayAndTheWaitsNestedInIt) {
    bool innerReturned = false;
    // A handler that runs during the wait and waits itself, as a nested step does; the window is
    // closed during that inner wait.
    QTimer::singleShot(50, qApp, [&] {
        QTimer::singleShot(50, qApp, [] { RunCancellation::Instance().Cancel(); });
        GetParam().Wait();
        innerReturned = true;
    });
    QElapsedTimer clock;
    clock.start();
    GetParam().Wait();
    EXPECT_TRUE(innerReturned);
    EXPECT_LT(clock.elapsed(), WellBeforeTheLongWaitMs);
}

TEST_P(CancelledRun, WaitsForNothingOnceCancelled) {
    RunCancellation::Instance().Cancel();
    bool processed = false;
    QTimer::singleShot(0, qApp, [&processed] { processed = true; });
    QElapsedTimer clock;
    clock.start();
    GetParam().Wait();
    EXPECT_LT(clock.elapsed(), WellBeforeTheLongWaitMs);
    // Not even pending events are taken on: nothing more happens in a cancelled run's waits.
    EXPECT_FALSE(processed);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CancelledRun,
    testing::Values(WaitCase{"PumpDelay",
                             [] {
                                 PumpDelay(std::chrono::milliseconds(LongWait).count());
                             }},
                    WaitCase{"EventLoopWait",
                             [] {
                                 EventLoopWait wait;
                                 EXPECT_FALSE(wait.Run(std::chrono::steady_clock::now() + LongWait));
                                 EXPECT_FALSE(wait.Finished());
                             }},
                    WaitCase{"SocketWait",
                             [] {
                                 const QuietSocket socket;
                                 EXPECT_EQ(WaitForSocket(socket.Fd(), POLLIN,
                                                         std::chrono::steady_clock::now() + LongWait),
                                           0);
                             }}),
    [](const testing::TestParamInfo<WaitCase>& row) { return std::string(row.param.Name); });

} // namespace
