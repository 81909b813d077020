// ICMP echo inside pc of the simulated home network: real echo sockets of both kinds (an ICMP datagram
// socket, and the helper orvane-netprobe built beside the tests with its raw socket), the router and
// the internet side answering or not, error reports from the router, and the requests as they arrive.
#include "Capture.h"
#include "HomeNetworkTest.h"
#include "QtPrinters.h"
#include "netprobe/ICMP.h"
#include "platform/EchoSocket.h"
#include "platform/NetprobeHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using homenet::Namespace;

const std::string Payload = "#From Brevant App";
// The user and group nobody.
constexpr long NobodyId = 65534;

std::span<const std::uint8_t> PayloadBytes() {
    return {reinterpret_cast<const std::uint8_t*>(Payload.data()), Payload.size()};
}

std::uint32_t Addr(const QString& text) {
    return ::inet_addr(text.toLatin1().constData());
}

QString PayloadHex() {
    return QString::fromLatin1(QByteArray::fromStdString(Payload).toHex());
}

// What the ping did with the system's echo socket: each echo's outcome, and whether the thread's
// events were processed after it (a pause that keeps the window alive; Echo itself processes none).
struct EchoRecord {
    std::vector<EchoOutcome> Outcomes;
    std::vector<bool> PausedAfter;
};

// Passes every echo on to the system's socket and records it.
class RecordingEchoSocket : public EchoSocket {
public:
    RecordingEchoSocket(std::unique_ptr<EchoSocket> system, std::shared_ptr<EchoRecord> record)
        : system_(std::move(system)), record_(std::move(record)) {}

    EchoSocketKind Kind() const override { return system_->Kind(); }

    EchoOutcome Echo(std::uint32_t target, std::span<const std::uint8_t> payload, std::uint8_t timeToLive,
                     std::uint8_t typeOfService, std::chrono::milliseconds timeout) override {
        const EchoOutcome outcome = system_->Echo(target, payload, timeToLive, typeOfService, timeout);
        const std::size_t index = record_->Outcomes.size();
        record_->Outcomes.push_back(outcome);
        record_->PausedAfter.push_back(false);
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [record = record_, index] { record->PausedAfter[index] = true; });
        return outcome;
    }

private:
    std::unique_ptr<EchoSocket> system_;
    std::shared_ptr<EchoRecord> record_;
};

class PingTest : public homenet::HomeNetworkTest {
protected:
    void SetUp() override {
        homenet::HomeNetworkTest::SetUp();
        SetEchoSocketSource([record = record_]() -> std::unique_ptr<EchoSocket> {
            auto system = OpenEchoSocket();
            if (system == nullptr) {
                return nullptr;
            }
            return std::make_unique<RecordingEchoSocket>(std::move(system), record);
        });
    }

    void TearDown() override {
        SetEchoSocketSource({});
        QCoreApplication::processEvents();
        if (!addedRoute_.isEmpty()) {
            EXPECT_TRUE(net_.RunIn(Namespace::Router, {QStringLiteral("ip"), QStringLiteral("route"),
                                                       QStringLiteral("del"), addedRoute_})
                            .Succeeded());
        }
        homenet::HomeNetworkTest::TearDown();
    }

    // Lets pc open ICMP datagram sockets (root's group in ping_group_range), or not (Debian's "1 0").
    void AllowDatagramSockets(bool allow) {
        ASSERT_TRUE(net_.SetSysctl(Namespace::Pc, QStringLiteral("net.ipv4.ping_group_range"),
                                   allow ? QStringLiteral("0 0") : QStringLiteral("1 0")));
    }

    // Makes the router report every address of 10.9.0.0/16 unreachable at once, every time (its
    // error reports are otherwise rate-limited, per destination and by a budget that the system's
    // namespaces share, which tests running side by side may use up).
    void AddUnreachableRouteInRouter() {
        ASSERT_TRUE(net_.SetSysctl(Namespace::Router, QStringLiteral("net.ipv4.icmp_ratelimit"),
                                   QStringLiteral("0")));
        ASSERT_TRUE(
            net_.SetSysctl(Namespace::Router, QStringLiteral("net.ipv4.icmp_ratemask"), QStringLiteral("0")));
        const auto result = net_.RunIn(Namespace::Router,
                                       {QStringLiteral("ip"), QStringLiteral("route"), QStringLiteral("add"),
                                        QStringLiteral("unreachable"), QStringLiteral("10.9.0.0/16")});
        ASSERT_TRUE(result.Succeeded()) << result.Describe().toStdString();
        addedRoute_ = QStringLiteral("10.9.0.0/16");
    }

    std::shared_ptr<EchoRecord> record_ = std::make_shared<EchoRecord>();

private:
    QString addedRoute_;
};

TEST_F(PingTest, TheRouterAnswersTheFirstEchoAndNoPauseFollows) {
    EXPECT_TRUE(PingWithRetries(net_.RouterAddress().toStdString(), 3));
    EXPECT_EQ(record_->Outcomes, std::vector<EchoOutcome>{EchoOutcome::Reply});
    EXPECT_EQ(record_->PausedAfter, std::vector<bool>{false});
}

TEST_F(PingTest, AHostOnTheInternetSideAnswersThroughTheRouter) {
    EXPECT_TRUE(PingWithRetries(net_.ProbeAddress().toStdString(), 3));
    EXPECT_EQ(record_->Outcomes, std::vector<EchoOutcome>{EchoOutcome::Reply});
}

TEST_F(PingTest, ARouterThatIgnoresEchoesFailsAfterThreeAttemptsEachFollowedByAPause) {
    ASSERT_TRUE(net_.SetSysctl(Namespace::Router, QStringLiteral("net.ipv4.icmp_echo_ignore_all"),
                               QStringLiteral("1")));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(PingWithRetries(net_.RouterAddress().toStdString(), 3));
    EXPECT_EQ(record_->Outcomes, std::vector<EchoOutcome>(3, EchoOutcome::NoReply));
    EXPECT_EQ(record_->PausedAfter, std::vector<bool>(3, true));
    // Each echo waits its full second, each pause its 300 ms.
    EXPECT_GE(clock.elapsed(), 3 * (1000 + 300));
    EXPECT_LT(clock.elapsed(), 30000);
}

// Nobody has the address: the echo goes unanswered (or, once address resolution has given up, is
// reported unreachable) and counts as failure.
TEST_F(PingTest, UnusedAddressesFail) {
    for (const char* address : {"192.168.0.77", "203.0.113.250"}) {
        record_->Outcomes.clear();
        record_->PausedAfter.clear();
        EXPECT_FALSE(PingWithRetries(address, 3)) << address;
        EXPECT_EQ(record_->Outcomes.size(), 3u) << address;
        EXPECT_EQ(std::count(record_->Outcomes.begin(), record_->Outcomes.end(), EchoOutcome::Reply), 0)
            << address;
        EXPECT_EQ(record_->PausedAfter, std::vector<bool>(3, true)) << address;
    }
}

TEST_F(PingTest, AnUnreachableReportFromTheRouterFails) {
    AddUnreachableRouteInRouter();
    EXPECT_FALSE(PingWithRetries("10.9.0.1", 3));
    EXPECT_EQ(record_->Outcomes, std::vector<EchoOutcome>(3, EchoOutcome::Unreachable));
    EXPECT_EQ(record_->PausedAfter, std::vector<bool>(3, true));
}

TEST_F(PingTest, TheSystemSocketIsDatagramWhereAllowedElseTheHelper) {
    for (const bool allow : {true, false}) {
        AllowDatagramSockets(allow);
        const auto socket = OpenEchoSocket();
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(socket->Kind(), allow ? EchoSocketKind::Datagram : EchoSocketKind::Helper);
    }
}

// Outside ping_group_range the echo needs the helper: a missing one gives no echo socket, and one that
// runs without its capabilities cannot open its raw socket. Either way every echo fails, the ping goes
// on, and the log says why.
TEST_F(PingTest, WithoutAWorkingHelperEveryEchoFails) {
    AllowDatagramSockets(false);
    SetNetprobeHelperForTests("/nonexistent/orvane-netprobe");
    const PingResult missing = Ping(net_.RouterAddress().toStdString(), 2);
    SetNetprobeHelperForTests({});
    EXPECT_FALSE(missing.Answered);
    EXPECT_FALSE(missing.HadSocket);
    EXPECT_TRUE(record_->Outcomes.empty());
    EXPECT_EQ(PingResultText(missing).rfind("no answer: no echo socket", 0), 0u) << PingResultText(missing);

    // A copy of the helper, without the file capabilities that the build's own may hold, started by
    // an ordinary user. Credentials belong to a thread, so only a thread of the test gives up root
    // (and the helper it starts inherits that).
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("orvane-netprobe"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FindNetprobeHelper()), copy));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner | QFileDevice::ExeOther));
    SetNetprobeHelperForTests(copy.toStdString());
    PingResult powerless;
    bool dropped = false;
    std::thread unprivileged([&] {
        dropped = ::syscall(SYS_setresgid, NobodyId, NobodyId, NobodyId) == 0 &&
                  ::syscall(SYS_setresuid, NobodyId, NobodyId, NobodyId) == 0;
        if (dropped) {
            powerless = Ping(net_.RouterAddress().toStdString(), 2);
        }
    });
    unprivileged.join();
    SetNetprobeHelperForTests({});
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(powerless.HadSocket);
    EXPECT_FALSE(powerless.Answered);
    EXPECT_EQ(record_->Outcomes, std::vector<EchoOutcome>(2, EchoOutcome::Unavailable));
    EXPECT_NE(PingResultText(powerless).find("could not open its ICMP socket"), std::string::npos)
        << PingResultText(powerless);
}

class EchoSocketKinds : public PingTest, public testing::WithParamInterface<EchoSocketKind> {
protected:
    std::unique_ptr<EchoSocket> Open() {
        AllowDatagramSockets(GetParam() == EchoSocketKind::Datagram);
        return OpenEchoSocket(GetParam());
    }
};

TEST_P(EchoSocketKinds, AnswerOnlyFromHostsThatReply) {
    const auto socket = Open();
    ASSERT_NE(socket, nullptr);
    const std::vector<std::pair<QString, bool>> cases{
        {net_.RouterAddress(), true}, {net_.ProbeAddress(), true},
        {net_.DnsAddress(), true},    {QStringLiteral("192.168.0.77"), false},
        {net_.RouterAddress(), true},
    };
    for (const auto& [address, answers] : cases) {
        const EchoOutcome outcome = socket->Echo(Addr(address), PayloadBytes(), 128, 0, 1000ms);
        EXPECT_EQ(outcome == EchoOutcome::Reply, answers) << address.toStdString();
    }
}

TEST_P(EchoSocketKinds, ReportAnUnreachableDestination) {
    AddUnreachableRouteInRouter();
    const auto socket = Open();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->Echo(Addr(QStringLiteral("10.9.0.1")), PayloadBytes(), 128, 0, 1000ms),
              EchoOutcome::Unreachable);
    // The socket goes on working after the report.
    EXPECT_EQ(socket->Echo(Addr(net_.RouterAddress()), PayloadBytes(), 128, 0, 1000ms), EchoOutcome::Reply);
}

TEST_P(EchoSocketKinds, IgnoreOtherProgramsRepliesWhileWaiting) {
    ASSERT_TRUE(net_.SetSysctl(Namespace::Router, QStringLiteral("net.ipv4.icmp_echo_ignore_all"),
                               QStringLiteral("1")));
    const auto socket = Open();
    const auto other = OpenEchoSocket(GetParam());
    ASSERT_NE(socket, nullptr);
    ASSERT_NE(other, nullptr);
    // Another program of pc pings the internet side meanwhile; a raw socket sees its replies too, and
    // none of them answers this echo.
    std::vector<EchoOutcome> otherOutcomes;
    const std::uint32_t internetSide = Addr(net_.ProbeAddress());
    std::thread pinger([&] {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(100ms);
            otherOutcomes.push_back(other->Echo(internetSide, PayloadBytes(), 128, 0, 1000ms));
        }
    });
    EXPECT_EQ(socket->Echo(Addr(net_.RouterAddress()), PayloadBytes(), 128, 0, 1000ms), EchoOutcome::NoReply);
    pinger.join();
    EXPECT_EQ(otherOutcomes, std::vector<EchoOutcome>(5, EchoOutcome::Reply));
}

// As the router receives them: echo requests from pc with TTL 128, TOS 0 and the payload text.
TEST_P(EchoSocketKinds, SendTheRequestAsTheRouterReceivesIt) {
    const auto socket = Open();
    ASSERT_NE(socket, nullptr);
    Capture capture(net_.NamespaceName(Namespace::Router), {QStringLiteral("icmp")});
    ASSERT_TRUE(capture.Listening()) << capture.Problem().toStdString();
    EXPECT_EQ(socket->Echo(Addr(net_.RouterAddress()), PayloadBytes(), 128, 0, 1000ms), EchoOutcome::Reply);
    const auto arrivals = capture.Finish(1);
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals.front().value(QStringLiteral("from")), net_.PcAddress());
    EXPECT_EQ(arrivals.front().value(QStringLiteral("to")), net_.RouterAddress());
    EXPECT_EQ(arrivals.front().value(QStringLiteral("ttl")), QStringLiteral("128"));
    EXPECT_EQ(arrivals.front().value(QStringLiteral("tos")), QStringLiteral("0"));
    EXPECT_EQ(arrivals.front().value(QStringLiteral("data")), PayloadHex());
}

// Texts that do not read as an address, and broadcast addresses, never make a broadcast ping: the
// router sees only the one ordinary echo sent after them.
TEST_P(EchoSocketKinds, NeverPingABroadcastAddress) {
    AllowDatagramSockets(GetParam() == EchoSocketKind::Datagram);
    Capture capture(net_.NamespaceName(Namespace::Router), {QStringLiteral("icmp")});
    ASSERT_TRUE(capture.Listening()) << capture.Problem().toStdString();
    for (const char* address : {"255.255.255.255", "not an address", "192.168.0.255", "192.168.000.00001"}) {
        record_->Outcomes.clear();
        EXPECT_FALSE(PingWithRetries(address, 1)) << address;
        EXPECT_EQ(record_->Outcomes, std::vector<EchoOutcome>{EchoOutcome::NotSent}) << address;
    }
    EXPECT_TRUE(PingWithRetries(net_.RouterAddress().toStdString(), 1));
    const auto arrivals = capture.Finish(1);
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals.front().value(QStringLiteral("to")), net_.RouterAddress());
}

INSTANTIATE_TEST_SUITE_P(Kinds, EchoSocketKinds,
                         testing::Values(EchoSocketKind::Datagram, EchoSocketKind::Helper),
                         [](const testing::TestParamInfo<EchoSocketKind>& row) {
                             return row.param == EchoSocketKind::Datagram ? std::string("Datagram")
                                                                          : std::string("Helper");
                         });

} // namespace
