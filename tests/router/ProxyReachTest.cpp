// The proxy reach test on 127.0.0.1: a proxy that accepts, one that refuses, one that swallows the
// connection attempt, and the window's events going on meanwhile.
#include "router/RouterPages.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string ProxyUrl(const char* host, quint16 port) {
    return std::string("http://") + host + ":" + std::to_string(port);
}

// A port on 127.0.0.1 where nothing listens: one that a listener had and gave up.
quint16 ClosedPort() {
    QTcpServer gone;
    EXPECT_TRUE(gone.listen(QHostAddress::LocalHost));
    return gone.serverPort();
}

// The threads of this process.
int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Watches the event loop during a call: a 50 ms timer, its ticks and the longest gap between them,
// and the most threads the process had at a tick.
class Ticker {
public:
    Ticker() {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            ++ticks_;
            longestGapMs_ = std::max(longestGapMs_, sinceLast_.restart());
            mostThreads_ = std::max(mostThreads_, ThreadCount());
        });
        sinceLast_.start();
        timer_.start();
    }
    int Ticks() const { return ticks_; }
    int MostThreads() const { return mostThreads_; }
    // Including the gap from the last tick to now.
    qint64 LongestGapMs() const { return std::max(longestGapMs_, sinceLast_.elapsed()); }

private:
    QTimer timer_;
    QElapsedTimer sinceLast_;
    int ticks_ = 0;
    qint64 longestGapMs_ = 0;
    int mostThreads_ = 0;
};

TEST(ProxyReach, ReachableProxyIsConnectedToClosedAtOnceAndSentNothing) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
        QTcpServer proxy;
        ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
        EXPECT_TRUE(TestProxyReach(ProxyUrl(host, proxy.serverPort()))) << host;

        ASSERT_TRUE(proxy.hasPendingConnections() || proxy.waitForNewConnection(10000)) << host;
        QTcpSocket* accepted = proxy.nextPendingConnection();
        ASSERT_NE(accepted, nullptr);
        if (accepted->state() == QAbstractSocket::ConnectedState) {
            EXPECT_TRUE(accepted->waitForDisconnected(10000)) << host;
        }
        EXPECT_EQ(accepted->readAll().size(), 0) << host;
        EXPECT_FALSE(proxy.hasPendingConnections()) << host;
    }
}

TEST(ProxyReach, RefusedConnectionFailsWithoutWaitingForTheLimit) {
    const quint16 port = ClosedPort();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(TestProxyReach(ProxyUrl("127.0.0.1", port)));
    EXPECT_FALSE(TestProxyReach(ProxyUrl("localhost", port)));
    EXPECT_LT(clock.elapsed(), static_cast<qint64>(ProxyReachLimitMs));
}

TEST(ProxyReach, AddressWithoutAUsableHostOrPortIsNotTried) {
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    const std::string port = std::to_string(proxy.serverPort());
    EXPECT_FALSE(TestProxyReach("http://"));
    EXPECT_FALSE(TestProxyReach("http://:" + port));
    EXPECT_FALSE(TestProxyReach("http://127.0.0.1:0"));
    EXPECT_FALSE(TestProxyReach("http://127.0.0.1:99999"));
    EXPECT_FALSE(TestProxyReach("127.0.0.1:" + port));
    EXPECT_FALSE(TestProxyReach("http://127.0.0.1.1.1.1.1.1:" + port));
    EXPECT_FALSE(proxy.hasPendingConnections());
    EXPECT_FALSE(proxy.waitForNewConnection(200));
}

TEST(ProxyReach, SwallowedAttemptEndsAtTheLimitWhileTheEventLoopRuns) {
    // A listener whose queue is full drops further connection attempts: the attempt is never answered.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const int threadsBefore = ThreadCount();
    Ticker ticker;
    QElapsedTimer clock;
    clock.start();
    const bool reached = TestProxyReach(ProxyUrl("127.0.0.1", ntohs(address.sin_port)));
    const qint64 elapsed = clock.elapsed();
    EXPECT_FALSE(reached);
    // The attempt is given its whole limit and ends long before the system's connect time-out.
    EXPECT_GE(elapsed, static_cast<qint64>(ProxyReachLimitMs));
    EXPECT_LT(elapsed, 60000);
    // The timer kept ticking: no stall anywhere near the length of the attempt.
    EXPECT_GT(ticker.Ticks(), 1);
    EXPECT_LT(ticker.LongestGapMs(), static_cast<qint64>(ProxyReachLimitMs) / 2);
    // The attempt to a dotted address runs on the calling thread's events alone: no worker, no lookup
    // thread is started for it.
    EXPECT_LE(ticker.MostThreads(), threadsBefore);

    ::close(filler);
    ::close(listener);
}

} // namespace
