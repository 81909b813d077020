// CUDPClient on loopback, against peers bound to 127.0.0.x: what leaves, what is taken as the reply,
// and how long the waits last. Broadcasts are tried only in the simulated home network.
#include "netprobe/UDPClient.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <chrono>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 2> Query{'Q', 'D'};

QByteArray AsBytes(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A peer on a loopback address with a port of its own.
class Peer {
public:
    explicit Peer(const char* address, QAbstractSocket::BindMode mode = QAbstractSocket::DefaultForPlatform) {
        EXPECT_TRUE(socket_.bind(QHostAddress(QString::fromLatin1(address)), 0, mode))
            << socket_.errorString().toStdString();
    }
    quint16 Port() const { return socket_.localPort(); }
    // The next datagram that arrives within 5 s; an invalid one when none does.
    QNetworkDatagram Next() {
        if (!socket_.hasPendingDatagrams() && !socket_.waitForReadyRead(5000)) {
            return {};
        }
        return socket_.receiveDatagram();
    }
    // Whether another datagram arrives within the time.
    bool AnotherWithin(int milliseconds) {
        return socket_.hasPendingDatagrams() || socket_.waitForReadyRead(milliseconds);
    }
    void SendTo(const QByteArray& payload, const QHostAddress& address, quint16 port) {
        ASSERT_EQ(socket_.writeDatagram(payload, address, port), payload.size());
    }

private:
    QUdpSocket socket_;
};

// Opens a client towards the peer and sends it the query; the peer's view of the sender.
QNetworkDatagram SendQuery(CUDPClient& client, Peer& peer) {
    client.SetDestination("127.0.0.1");
    EXPECT_TRUE(client.Open(peer.Port()));
    EXPECT_TRUE(client.SetPayload(Query));
    EXPECT_TRUE(client.Send(1));
    return peer.Next();
}

Ipv4Bytes ReplySource(const CUDPClient& client) {
    Ipv4Bytes address{};
    client.GetReplySource(address);
    return address;
}

TEST(UdpClient, SendsTheQueryBytesOnly) {
    Peer router("127.0.0.1");
    CUDPClient client;
    const QNetworkDatagram query = SendQuery(client, router);
    ASSERT_TRUE(query.isValid());
    EXPECT_EQ(query.data(), QByteArray("QD"));
}

TEST(UdpClient, SendsAsManyDatagramsAsAsked) {
    Peer router("127.0.0.1");
    CUDPClient client;
    client.SetDestination("127.0.0.1");
    ASSERT_TRUE(client.Open(router.Port()));
    client.SetPayload(Query);
    EXPECT_TRUE(client.Send(3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(router.Next().data(), QByteArray("QD")) << i;
    }
    EXPECT_FALSE(router.AnotherWithin(200));
}

TEST(UdpClient, APayloadLongerThanTheBufferIsRefusedAndTheOldOneKept) {
    Peer router("127.0.0.1");
    CUDPClient client;
    client.SetDestination("127.0.0.1");
    ASSERT_TRUE(client.Open(router.Port()));
    ASSERT_TRUE(client.SetPayload(Query));
    const Bytes tooLong(CUDPClient::BufferCapacity + 1, 0x41);
    EXPECT_FALSE(client.SetPayload(tooLong));
    const Bytes largest(CUDPClient::BufferCapacity, 0x42);
    ASSERT_TRUE(client.Send(1));
    EXPECT_EQ(router.Next().data(), QByteArray("QD"));
    ASSERT_TRUE(client.SetPayload(largest));
    ASSERT_TRUE(client.Send(1));
    EXPECT_EQ(router.Next().data(), AsBytes(largest));
}

// Whatever answers, with whatever payload, is the router: its source address is taken.
TEST(UdpClient, TakesTheSourceOfAReplyOfAnyLength) {
    for (const qsizetype length : {qsizetype{1}, qsizetype{2}, qsizetype{1472}}) {
        Peer router("127.0.0.1");
        Peer answering("127.0.0.2");
        CUDPClient client;
        const QNetworkDatagram query = SendQuery(client, router);
        ASSERT_TRUE(query.isValid());
        answering.SendTo(QByteArray(length, 'R'), query.senderAddress(),
                         static_cast<quint16>(query.senderPort()));
        EXPECT_TRUE(client.Receive()) << length;
        EXPECT_EQ(ReplySource(client), (Ipv4Bytes{127, 0, 0, 2})) << length;
    }
}

TEST(UdpClient, TakesTheFirstOfTwoReplies) {
    Peer router("127.0.0.1");
    Peer first("127.0.0.3");
    Peer second("127.0.0.2");
    CUDPClient client;
    const QNetworkDatagram query = SendQuery(client, router);
    first.SendTo("QR", query.senderAddress(), static_cast<quint16>(query.senderPort()));
    second.SendTo("QR", query.senderAddress(), static_cast<quint16>(query.senderPort()));
    ASSERT_TRUE(client.Receive());
    EXPECT_EQ(ReplySource(client), (Ipv4Bytes{127, 0, 0, 3}));
}

TEST(UdpClient, SilenceIsFalseAfterOneSecondAndKeepsTheLastReplySource) {
    Peer router("127.0.0.1");
    Peer answering("127.0.0.2");
    CUDPClient client;
    const QNetworkDatagram query = SendQuery(client, router);
    answering.SendTo("QR", query.senderAddress(), static_cast<quint16>(query.senderPort()));
    ASSERT_TRUE(client.Receive());

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client.Receive());
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(ReplySource(client), (Ipv4Bytes{127, 0, 0, 2}));
}

TEST(UdpClient, AnEmptyDatagramIsNoReply) {
    Peer router("127.0.0.1");
    Peer answering("127.0.0.2");
    CUDPClient client;
    const QNetworkDatagram query = SendQuery(client, router);
    answering.SendTo(QByteArray(), query.senderAddress(), static_cast<quint16>(query.senderPort()));
    EXPECT_FALSE(client.Receive());
    EXPECT_EQ(ReplySource(client), (Ipv4Bytes{0, 0, 0, 0}));
}

// The discovery's wait goes on past datagrams it cannot use: an empty one is told apart from silence,
// and every datagram that arrives before the deadline is read in turn.
TEST(UdpClient, ReceiveUntilReadsEachDatagramUntilTheDeadline) {
    Peer router("127.0.0.1");
    Peer empty("127.0.0.2");
    Peer answering("127.0.0.3");
    CUDPClient client;
    const QNetworkDatagram query = SendQuery(client, router);
    empty.SendTo(QByteArray(), query.senderAddress(), static_cast<quint16>(query.senderPort()));
    answering.SendTo("QR", query.senderAddress(), static_cast<quint16>(query.senderPort()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    EXPECT_EQ(client.ReceiveUntil(deadline), CUDPClient::Reception::EmptyDatagram);
    EXPECT_EQ(ReplySource(client), (Ipv4Bytes{0, 0, 0, 0}));
    EXPECT_EQ(client.ReceiveUntil(deadline), CUDPClient::Reception::Datagram);
    EXPECT_EQ(ReplySource(client), (Ipv4Bytes{127, 0, 0, 3}));

    const auto shortDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    EXPECT_EQ(client.ReceiveUntil(shortDeadline), CUDPClient::Reception::Over);
    EXPECT_GE(std::chrono::steady_clock::now(), shortDeadline);
    EXPECT_EQ(ReplySource(client), (Ipv4Bytes{127, 0, 0, 3}));
}

// One pass of event processing comes before the wait, so the window repaints; a reply that is
// already there is still taken.
TEST(UdpClient, ProcessesPendingEventsOnceBeforeTheWait) {
    Peer router("127.0.0.1");
    Peer answering("127.0.0.2");
    CUDPClient client;
    const QNetworkDatagram query = SendQuery(client, router);
    answering.SendTo("QR", query.senderAddress(), static_cast<quint16>(query.senderPort()));
    bool processed = false;
    QTimer::singleShot(0, QCoreApplication::instance(), [&processed] { processed = true; });
    EXPECT_TRUE(client.Receive());
    EXPECT_TRUE(processed);
}

TEST(UdpClient, CanBePinnedToTheInterfaceItSendsBy) {
    Peer router("127.0.0.1");
    CUDPClient client;
    client.SetInterface("lo");
    const QNetworkDatagram query = SendQuery(client, router);
    EXPECT_EQ(query.data(), QByteArray("QD"));
}

struct OpenFailure {
    const char* Name;
    std::string Destination;
    std::string InterfaceName;

    friend void PrintTo(const OpenFailure& row, std::ostream* out) { *out << row.Name; }
};

class UdpClientOpen : public testing::TestWithParam<OpenFailure> {};

// A client that did not open sends nothing, and its Receive fails at once rather than after the wait.
TEST_P(UdpClientOpen, FailsAndLeavesNothingToSendOrWaitFor) {
    Peer router("127.0.0.1");
    CUDPClient client;
    client.SetDestination(GetParam().Destination);
    client.SetInterface(GetParam().InterfaceName);
    EXPECT_FALSE(client.Open(router.Port()));
    client.SetPayload(Query);
    EXPECT_FALSE(client.Send(1));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client.Receive());
    EXPECT_LT(clock.elapsed(), 900);
    EXPECT_FALSE(router.AnotherWithin(200));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, UdpClientOpen,
    testing::Values(OpenFailure{"DestinationNotAnAddress", "router", ""},
                    OpenFailure{"DestinationEmpty", "", ""},
                    // 17 characters: cut to 16 it would read as 127.0.0.1.
                    OpenFailure{"DestinationTooLongToBeCut", "127.000.000.00001", ""},
                    OpenFailure{"NoSuchInterface", "127.0.0.1", "nosuchif0"},
                    OpenFailure{"InterfaceNameTooLong", "127.0.0.1", "abcdefghijklmnop"},
                    OpenFailure{"InterfaceNameWithNul", "127.0.0.1", std::string("lo\0x", 4)}),
    [](const testing::TestParamInfo<OpenFailure>& row) { return std::string(row.param.Name); });

TEST(UdpClient, SendAndReceiveWithoutOpenFail) {
    CUDPClient client;
    client.SetPayload(Query);
    EXPECT_FALSE(client.Send(1));
    EXPECT_FALSE(client.Receive());
}

// Counts the ticks of a timer of the calling thread: they only come while its event loop runs.
class Ticks {
public:
    Ticks() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { ++count_; });
        timer_.start(20);
    }
    int Count() const { return count_; }

private:
    QTimer timer_;
    int count_ = 0;
};

// The wait for the router's answer keeps the event loop running, so the window keeps painting: an
// answer sent by a timer during the wait is taken.
TEST(UdpClient, WaitsWithTheEventLoopRunning) {
    Peer router("127.0.0.1");
    Peer answering("127.0.0.2");
    CUDPClient client;
    const QNetworkDatagram query = SendQuery(client, router);
    ASSERT_TRUE(query.isValid());
    Ticks ticks;
    QTimer::singleShot(300, QCoreApplication::instance(), [&] {
        answering.SendTo("QR", query.senderAddress(), static_cast<quint16>(query.senderPort()));
    });
    EXPECT_TRUE(client.Receive());
    EXPECT_EQ(ReplySource(client), (Ipv4Bytes{127, 0, 0, 2}));
    EXPECT_GE(ticks.Count(), 2);
}

} // namespace
