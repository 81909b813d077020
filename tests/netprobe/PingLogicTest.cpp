// CICMP and PingWithRetries over a scripted echo socket: what each echo asks of the socket, and how
// many echoes and pauses each pattern of answers costs.
#include "netprobe/ICMP.h"
#include "platform/RunCancellation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// One Echo call's arguments as the socket received them. The payload is a copy because the span
// that Echo gets owns nothing and may be dead by the time a test looks at it.
struct EchoCall {
    std::uint32_t Target = 0;
    Bytes Payload;
    std::uint8_t TimeToLive = 0;
    std::uint8_t TypeOfService = 0;
    std::chrono::milliseconds Timeout{};
};

// Shared by the fixture, the sockets it hands out and the queued markers, so it outlives each
// socket and can be read after a ping has closed its own. Calls and PausedAfter grow together:
// entry n of both belongs to the n-th echo.
struct EchoLog {
    // The outcome of the n-th echo; NoReply after the script's end.
    std::vector<EchoOutcome> Script;
    std::vector<EchoCall> Calls;
    // Per echo: whether the thread's events were processed after it, that is whether a pause that
    // keeps the window alive followed it. Echo itself never processes events.
    std::vector<bool> PausedAfter;
    // Goes up in the socket's constructor and down in its destructor; 0 after a ping means that no
    // socket was left open.
    int OpenSockets = 0;
};

class ScriptedEchoSocket : public EchoSocket {
public:
    explicit ScriptedEchoSocket(std::shared_ptr<EchoLog> log) : log_(std::move(log)) { ++log_->OpenSockets; }
    ~ScriptedEchoSocket() override { --log_->OpenSockets; }
    // A copy would lower OpenSockets on destruction without ever having raised it.
    ScriptedEchoSocket(const ScriptedEchoSocket&) = delete;
    ScriptedEchoSocket& operator=(const ScriptedEchoSocket&) = delete;

    EchoSocketKind Kind() const override { return EchoSocketKind::Helper; }

    EchoOutcome Echo(std::uint32_t target, std::span<const std::uint8_t> payload, std::uint8_t timeToLive,
                     std::uint8_t typeOfService, std::chrono::milliseconds timeout) override {
        // Taken before the call is recorded, so the first echo has index 0. It picks the script
        // entry and the PausedAfter entry alike.
        const std::size_t index = log_->Calls.size();
        log_->Calls.push_back(
            {target, Bytes(payload.begin(), payload.end()), timeToLive, typeOfService, timeout});
        // Starts as false and is turned true by a zero-length timer, which can fire only when the
        // thread next processes events. With the script NoReply, Reply, the pause after the first
        // echo fires marker 0, while the ping returns straight after the second and leaves marker
        // 1 waiting: true, false.
        log_->PausedAfter.push_back(false);
        // The marker holds the log itself, not this socket, as the ping may have destroyed the
        // socket before the event is processed.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [log = log_, index] { log->PausedAfter[index] = true; });
        return index < log_->Script.size() ? log_->Script[index] : EchoOutcome::NoReply;
    }

private:
    std::shared_ptr<EchoLog> log_;
};

// Puts a scripted echo socket in place of the system's for one test (or none at all, as on a system
// that gives no echo socket), and the system's back afterwards.
class ScriptedEcho : public testing::Test {
protected:
    void UseScript(std::vector<EchoOutcome> script) {
        log_->Script = std::move(script);
        // Each opening gets a new socket on the same log, so a second socket in one test carries
        // on in the script where the first stopped.
        SetEchoSocketSource([log = log_] { return std::make_unique<ScriptedEchoSocket>(log); });
    }
    static void UseNoSocket() {
        // A null pointer is how a source says that the system gives no echo socket.
        SetEchoSocketSource([] { return std::unique_ptr<EchoSocket>(); });
    }
    void TearDown() override {
        // The source goes first, so that nothing opened later in the process still gets a scripted
        // socket.
        SetEchoSocketSource({});
        // Let the markers of the last echo fire while the log still exists.
        QCoreApplication::processEvents();
    }

    std::shared_ptr<EchoLog> log_ = std::make_shared<EchoLog>();
};

std::uint32_t Addr(const char* text) {
    in_addr address{};
    // inet_aton reports failure apart from the value, so a mistyped address in a test is noticed.
    // The result is in network byte order, as the socket's target is.
    EXPECT_NE(::inet_aton(text, &address), 0) << text;
    return address.s_addr;
}

// The length of PausedAfter is also the number of echoes expected, which may be lower than
// Attempts when a reply comes early.
struct RetryCase {
    const char* Name;
    int Attempts;
    std::vector<EchoOutcome> Script;
    bool Expected;
    // Per echo made, whether a pause followed it.
    std::vector<bool> PausedAfter;

    // GoogleTest finds this by argument lookup and shows the row's name in place of its raw bytes.
    friend void PrintTo(const RetryCase& row, std::ostream* out) { *out << row.Name; }
};

class PingRetries : public ScriptedEcho, public testing::WithParamInterface<RetryCase> {};

TEST_P(PingRetries, EchoesAndPausesAsTheAnswersCome) {
    const RetryCase& c = GetParam();
    UseScript(c.Script);
    QElapsedTimer clock;
    clock.start();
    const bool result = PingWithRetries("192.168.0.1", c.Attempts);
    const qint64 elapsed = clock.elapsed();

    EXPECT_EQ(result, c.Expected);
    // Must be compared before anything processes events again: the marker of a last, answered echo
    // is still queued and would turn its entry true.
    EXPECT_EQ(log_->PausedAfter, c.PausedAfter);
    ASSERT_EQ(log_->Calls.size(), c.PausedAfter.size());
    for (const EchoCall& call : log_->Calls) {
        EXPECT_EQ(call.Target, Addr("192.168.0.1"));
    }
    const auto pauses = std::count(c.PausedAfter.begin(), c.PausedAfter.end(), true);
    // Only a lower bound, since a busy machine may take longer: ten unanswered echoes mean at
    // least 3000 ms.
    EXPECT_GE(elapsed, 300 * pauses);
    EXPECT_EQ(log_->OpenSockets, 0) << "the echo socket outlived the ping";
}

constexpr auto Reply = EchoOutcome::Reply;
constexpr auto NoReply = EchoOutcome::NoReply;
constexpr auto Unreachable = EchoOutcome::Unreachable;
constexpr auto NotSent = EchoOutcome::NotSent;

// A failed echo is followed by a pause even when it is the last one, hence three pauses for three
// failures. With no attempts the scripted reply is never asked for, and the result is false.
INSTANTIATE_TEST_SUITE_P(
    Answers, PingRetries,
    testing::Values(RetryCase{"AnswersTheFirstEcho", 3, {Reply}, true, {false}},
                    RetryCase{"AnswersTheSecondEcho", 3, {NoReply, Reply}, true, {true, false}},
                    RetryCase{"AnswersTheLastEcho", 3, {NoReply, NoReply, Reply}, true, {true, true, false}},
                    RetryCase{"NeverAnswersThree", 3, {}, false, {true, true, true}},
                    RetryCase{"NeverAnswersTen", 10, {}, false, std::vector<bool>(10, true)},
                    RetryCase{"UnreachableCountsAsFailure",
                              3,
                              {Unreachable, Unreachable, Unreachable},
                              false,
                              {true, true, true}},
                    RetryCase{"AnswersAfterAnUnreachable", 3, {Unreachable, Reply}, true, {true, false}},
                    RetryCase{
                        "RefusedRequestsFail", 3, {NotSent, NotSent, NotSent}, false, {true, true, true}},
                    RetryCase{"NoAttempts", 0, {Reply}, false, {}}),
    [](const testing::TestParamInfo<RetryCase>& row) { return std::string(row.param.Name); });

using CicmpRequest = ScriptedEcho;

TEST_F(CicmpRequest, OneEchoCarriesThePayloadTextTtl128Tos0AndWaitsOneSecond) {
    UseScript({Reply});
    CICMP icmp;
    ASSERT_TRUE(icmp.Open());
    icmp.SetAddress("10.0.0.99");
    EXPECT_TRUE(icmp.Echo());
    icmp.Close();

    ASSERT_EQ(log_->Calls.size(), 1u);
    const EchoCall& call = log_->Calls.front();
    EXPECT_EQ(call.Target, Addr("10.0.0.99"));
    const std::string text = "#From Brevant App";
    // Built from the string's own range, so the 17 characters are expected without the closing
    // NUL.
    EXPECT_EQ(call.Payload, Bytes(text.begin(), text.end())) << "no terminator, nothing else";
    EXPECT_EQ(call.TimeToLive, 128);
    EXPECT_EQ(call.TypeOfService, 0);
    EXPECT_EQ(call.Timeout, 1000ms);
    EXPECT_EQ(log_->OpenSockets, 0);
}

TEST_F(CicmpRequest, OnlyAReplyIsSuccess) {
    UseScript({Reply, NoReply, Unreachable, NotSent});
    CICMP icmp;
    ASSERT_TRUE(icmp.Open());
    icmp.SetAddress("192.168.0.1");
    // A braced list is evaluated from left to right, so the four echoes meet the four script
    // entries in order.
    EXPECT_EQ((std::vector<bool>{icmp.Echo(), icmp.Echo(), icmp.Echo(), icmp.Echo()}),
              (std::vector<bool>{true, false, false, false}));
}

TEST_F(CicmpRequest, ANewObjectPingsTheLoopbackAddress) {
    UseScript({Reply});
    CICMP icmp;
    icmp.Open();
    EXPECT_TRUE(icmp.Echo());
    ASSERT_EQ(log_->Calls.size(), 1u);
    EXPECT_EQ(log_->Calls.front().Target, Addr("127.0.0.1"));
}

// Expected is in network byte order. Text is a std::string so that a row can hold a NUL in the
// middle.
struct AddressCase {
    const char* Name;
    std::string Text;
    std::uint32_t Expected;

    friend void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.Name; }
};

class CicmpAddress : public ScriptedEcho, public testing::WithParamInterface<AddressCase> {};

// The text is read as inet_addr reads it; whatever does not read stands for the all-ones address, which
// the echo socket then refuses to send to.
TEST_P(CicmpAddress, IsReadAsInetAddrReadsIt) {
    UseScript({NotSent});
    CICMP icmp;
    icmp.Open();
    icmp.SetAddress(GetParam().Text);
    icmp.Echo();
    ASSERT_EQ(log_->Calls.size(), 1u);
    EXPECT_EQ(log_->Calls.front().Target, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CicmpAddress,
    testing::Values(AddressCase{"Dotted", "192.168.0.1", htonl(0xc0a80001)},
                    AddressCase{"LongestDotted", "192.168.100.200", htonl(0xc0a864c8)},
                    AddressCase{"ShortForm", "10.99", htonl(0x0a000063)},
                    AddressCase{"AllOnes", "255.255.255.255", INADDR_NONE},
                    AddressCase{"NotAnAddress", "router", INADDR_NONE}, AddressCase{"Empty", "", INADDR_NONE},
                    AddressCase{"OctetTooLarge", "192.168.0.256", INADDR_NONE},
                    // 17 characters: cut to 16 it would read as 192.168.0.1.
                    AddressCase{"TooLongToBeCut", "192.168.000.00001", INADDR_NONE},
                    AddressCase{"NulInside", std::string("10.0.0.1\0.5", 11), INADDR_NONE}),
    [](const testing::TestParamInfo<AddressCase>& row) { return std::string(row.param.Name); });

using CicmpWithoutSocket = ScriptedEcho;

TEST_F(CicmpWithoutSocket, EchoFailsAndThePingGoesOnWithItsPauses) {
    UseNoSocket();
    CICMP icmp;
    EXPECT_FALSE(icmp.Open());
    icmp.SetAddress("192.168.0.1");
    EXPECT_FALSE(icmp.Echo());
    icmp.Close();

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(PingWithRetries("192.168.0.1", 3));
    EXPECT_GE(clock.elapsed(), 3 * 300);
}

TEST_F(CicmpWithoutSocket, EchoBeforeOpenAndAfterCloseSendsNothing) {
    // The script would answer both echoes, so a false result can only come from the socket not
    // being open.
    UseScript({Reply, Reply});
    CICMP icmp;
    EXPECT_FALSE(icmp.Echo());
    ASSERT_TRUE(icmp.Open());
    icmp.Close();
    EXPECT_FALSE(icmp.Echo());
    EXPECT_TRUE(log_->Calls.empty());
    EXPECT_EQ(log_->OpenSockets, 0);
}

// What --verbose and the run report say of a failed ping: a missing or powerless echo service is
// told apart from a network that does not answer.
struct ResultTextCase {
    const char* Name;
    bool Socket;
    std::vector<EchoOutcome> Script;
    // Only the beginning of the expected text; whatever detail follows it is not compared. The
    // exact word "answered" also stands for an expected Answered flag.
    std::string Text;

    friend void PrintTo(const ResultTextCase& row, std::ostream* out) { *out << row.Name; }
};

class PingResultTexts : public ScriptedEcho, public testing::WithParamInterface<ResultTextCase> {};

TEST_P(PingResultTexts, TellWhyThereWasNoAnswer) {
    if (GetParam().Socket) {
        UseScript(GetParam().Script);
    } else {
        UseNoSocket();
    }
    // Two attempts, matching the two outcomes in each scripted row.
    const PingResult result = Ping("192.168.0.1", 2);
    EXPECT_EQ(result.Answered, GetParam().Text == "answered");
    EXPECT_EQ(PingResultText(result).substr(0, GetParam().Text.size()), GetParam().Text)
        << PingResultText(result);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PingResultTexts,
    testing::Values(ResultTextCase{"Answered", true, {NoReply, Reply}, "answered"},
                    ResultTextCase{"Silent", true, {NoReply, NoReply}, "no answer"},
                    ResultTextCase{
                        "Unreachable", true, {NoReply, Unreachable}, "no answer: reported unreachable"},
                    ResultTextCase{"HelperWithoutCapability",
                                   true,
                                   {EchoOutcome::Unavailable, EchoOutcome::Unavailable},
                                   "no answer: the helper orvane-netprobe could not open its ICMP socket"},
                    ResultTextCase{"NoEchoService", false, {}, "no answer: no echo socket"}),
    [](const testing::TestParamInfo<ResultTextCase>& row) { return std::string(row.param.Name); });

// Once the user has closed the window, a ping sends nothing and returns at once, without its pauses.
TEST_F(ScriptedEcho, ACancelledRunSendsNoEcho) {
    UseScript({Reply});
    RunCancellation::Instance().Cancel();
    QElapsedTimer clock;
    clock.start();
    const PingResult result = Ping("192.168.0.1", 10);
    const qint64 elapsed = clock.elapsed();
    // The cancellation is one object for the whole process, so it is reset before the checks; left
    // set, it would cancel the pings of later tests too.
    RunCancellation::Instance().ResetForTests();
    EXPECT_FALSE(result.Answered);
    EXPECT_EQ(PingResultText(result), "cancelled");
    EXPECT_TRUE(log_->Calls.empty());
    // Ten pauses of 300 ms would take 3000 ms, so half of that tells an immediate return from a
    // full wait and leaves room for a slow machine.
    EXPECT_LT(elapsed, 1500) << "the pauses of ten attempts were waited out";
}

} // namespace
