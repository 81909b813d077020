// The HTTP worker against a scripted peer on 127.0.0.1: the bytes the router receives, where the
// request goes, how an answer is judged, and that Stop() ends the worker whatever it is doing.
#include "LoopbackServer.h"
#include "router/HTTPCThread.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Upper bound for waits that should succeed. WaitUntil returns as soon as its condition holds, so
// a passing test does not spend this time; only a failing one does.
constexpr auto Generous = 10s;
// The answer carries no Content-Length, so its end is marked only by the server closing the
// connection. The tests that keep the connection open depend on that.
const std::string Ok = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>router</html>";

// The prefix holds scheme and host without a port, so a test can vary either while the port stays
// the one the kernel gave the server. With an empty path the URL ends right after the port,
// without a slash.
std::string Url(const std::string& prefix, std::uint16_t port, const std::string& path = {}) {
    return prefix + ":" + std::to_string(port) + path;
}

// Checks the condition first and the deadline second, so a condition that already holds gives true
// even with a limit of zero. The wait can overrun the limit by about one 5 ms sleep.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = Generous) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// One request in the callers' order; the wait ends early only once the request has succeeded.
struct Outcome {
    bool Succeeded = false;
    std::string Response;
};
// A failed request gives no signal that this helper looks at, so a failure always costs the full
// wait; tests that expect one pass a shorter wait. Response stays empty unless the request
// succeeded.
Outcome Request(const std::string& url, const std::string& password, std::chrono::milliseconds wait = 3s) {
    const std::shared_ptr<THTTPCThread> request = THTTPCThread::Create();
    request->Resume();
    request->PostRequest(url, "admin", password);
    WaitUntil([&] { return request->Succeeded(); }, wait);
    Outcome outcome;
    // Asked again instead of using WaitUntil's result, so that the flag and the copied response
    // come from the same check.
    outcome.Succeeded = request->Succeeded();
    if (outcome.Succeeded) {
        outcome.Response = request->CopyResponse();
    }
    // Reached after success and after a timeout alike, so no worker is left running against a
    // server that the test is about to destroy.
    request->Stop();
    return outcome;
}

TEST(HttpWorker, SendsExactlyTheRequestTheRouterReads) {
    LoopbackServer router(Ok);
    const Outcome outcome =
        Request(Url("http://127.0.0.1", router.Port(), "/brevant.htm?rc=&rf=0004"), "secret");
    // The server records the request before it answers, so once the request has succeeded the list
    // can be read without a further wait.
    ASSERT_TRUE(outcome.Succeeded);
    EXPECT_EQ(outcome.Response, Ok);
    ASSERT_EQ(router.Requests().size(), 1U);
    // Compares the whole request, so an added header, such as Host, or a blank after "Connection:"
    // would fail here. The credentials are the Base64 form of "admin:secret".
    EXPECT_EQ(router.Requests()[0], "GET /brevant.htm?rc=&rf=0004 HTTP/1.0\r\n"
                                    "Authorization: Basic YWRtaW46c2VjcmV0\r\n"
                                    "Connection:Close\r\n"
                                    "\r\n");
}

// "admin:" is six bytes and encodes to YWRtaW46 without padding. The CR LF in the searched text
// makes sure that nothing follows the colon.
TEST(HttpWorker, EmptyPasswordStillSendsUserAndColon) {
    LoopbackServer router(Ok);
    ASSERT_TRUE(Request(Url("http://127.0.0.1", router.Port()), "").Succeeded);
    ASSERT_EQ(router.Requests().size(), 1U);
    EXPECT_NE(router.Requests()[0].find("Authorization: Basic YWRtaW46\r\n"), std::string::npos);
}

// Prefix and Path go around the server's port to form the URL; RequestLine is the expected first
// line without its CR LF.
struct SplitCase {
    const char* Prefix;
    const char* Path;
    const char* RequestLine;
};

class UrlSplit : public testing::TestWithParam<SplitCase> {};

// The server's port differs from run to run, so a recorded request proves that the worker took the
// port out of the URL and did not fall back to a fixed one.
TEST_P(UrlSplit, ReachesTheNamedPortWithThePath) {
    LoopbackServer router(Ok);
    const SplitCase& split = GetParam();
    ASSERT_TRUE(Request(Url(split.Prefix, router.Port(), split.Path), "pw").Succeeded);
    ASSERT_EQ(router.Requests().size(), 1U);
    EXPECT_EQ(router.Requests()[0].substr(0, router.Requests()[0].find("\r\n")), split.RequestLine);
}

// An empty path must be sent as "/", a scheme in capitals must be accepted, a host name must be
// resolved, and a query must stay on the path, even a bare "?" at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, UrlSplit,
    testing::Values(SplitCase{"http://127.0.0.1", "", "GET / HTTP/1.0"},
                    SplitCase{"http://127.0.0.1", "/sysinfo.htm", "GET /sysinfo.htm HTTP/1.0"},
                    SplitCase{"HTTP://127.0.0.1", "/brevant.htm?rc=&rf=0020",
                              "GET /brevant.htm?rc=&rf=0020 HTTP/1.0"},
                    SplitCase{"http://localhost", "/cgi-bin/rebo?", "GET /cgi-bin/rebo? HTTP/1.0"}));

// The .invalid domain is reserved and never resolves. The ftp URL names the listening server
// itself, so the count of zero connections shows that the scheme is refused before any connect.
TEST(HttpWorker, NameThatDoesNotResolveFailsWithoutAnyConnection) {
    LoopbackServer router(Ok);
    EXPECT_FALSE(Request(Url("http://no-such-router.invalid", router.Port(), "/"), "pw", 1s).Succeeded);
    EXPECT_FALSE(Request(Url("ftp://127.0.0.1", router.Port(), "/"), "pw", 1s).Succeeded);
    EXPECT_EQ(router.Connections(), 0);
}

// Answer is everything the server sends before it closes; an empty one makes it close without
// sending a byte.
struct StatusCase {
    const char* Answer;
    bool Succeeded;
};

class StatusTest : public testing::TestWithParam<StatusCase> {};

// Exactly one connection shows that a failing row failed on its answer and not on the way there,
// and that the worker did not try again within the wait.
TEST_P(StatusTest, JudgesTheStatusLine) {
    LoopbackServer router(GetParam().Answer);
    EXPECT_EQ(Request(Url("http://127.0.0.1", router.Port(), "/"), "pw", 1500ms).Succeeded,
              GetParam().Succeeded);
    EXPECT_EQ(router.Connections(), 1);
}

// The protocol name counts in any case and version 1.1 is accepted too. The refusals with "error
// 200" and "Jan 2000" contain the digits 200 after the status line, so a plain search of the
// answer for 200 would wrongly pass them. "XYZZY 200 OK" has the right code but the wrong
// protocol.
INSTANTIATE_TEST_SUITE_P(
    Table, StatusTest,
    testing::Values(
        StatusCase{"HTTP/1.0 200 OK\r\n\r\nhello", true}, StatusCase{"http/1.1 200 OK\r\n\r\n", true},
        StatusCase{"HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n", false},
        // A refusal stays one whatever its head and page hold after the status line.
        StatusCase{"HTTP/1.0 401 Unauthorized\r\n\r\nerror 200", false},
        StatusCase{"HTTP/1.0 401 Unauthorized\r\nDate: Sat, 01 Jan 2000 00:00:00 GMT\r\n\r\n", false},
        StatusCase{"XYZZY 200 OK\r\n\r\n", false}, StatusCase{"", false}));

// The answer is 19 bytes of head and 20000 of page, 20019 in all, and must stay larger than
// ResponseCapacity for the test to mean anything.
TEST(HttpWorker, AnswerBeyondTheBufferIsDroppedAndTheRequestStillEnds) {
    const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
    LoopbackServer router(head + std::string(20000, 'x'));
    const Outcome outcome = Request(Url("http://127.0.0.1", router.Port(), "/"), "pw");
    ASSERT_TRUE(outcome.Succeeded);
    ASSERT_EQ(outcome.Response.size(), THTTPCThread::ResponseCapacity);
    // The response must be the front of the answer: the excess is dropped at the end, and later
    // bytes do not overwrite earlier ones.
    EXPECT_EQ(outcome.Response.substr(0, head.size()), head);
}

// The server sends a complete 200 answer but does not close, so the worker keeps receiving and may
// not report success yet.
TEST(HttpWorker, ServerThatNeverClosesFailsAndStopEndsTheReceive) {
    LoopbackServer router(Ok, LoopbackServer::AfterAnswer::KeepOpen);
    // A weak pointer does not keep the worker alive, so it expires only when both the test's share
    // and the worker's own are gone.
    std::weak_ptr<THTTPCThread> watch;
    {
        const std::shared_ptr<THTTPCThread> request = THTTPCThread::Create();
        watch = request;
        request->Resume();
        request->PostRequest(Url("http://127.0.0.1", router.Port(), "/"), "admin", "pw");
        ASSERT_TRUE(WaitUntil([&] { return router.Requests().size() == 1; }));
        // The request is recorded just before the answer is sent; the pause gives the answer time
        // to arrive, so the check below sees a worker that has the bytes but not the end.
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(request->Succeeded());
        request->Stop();
    }
    // The worker lets go of its share once its receive has ended.
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
    // The server sets this only when its own receive on the kept connection ends, so it shows that
    // the worker's socket was closed and not just abandoned.
    EXPECT_TRUE(WaitUntil([&] { return router.PeerClosed(); }));
}

TEST(HttpWorker, StopEndsAConnectThatIsStillWaiting) {
    // A listener whose queue is full drops further connection attempts, so the worker's connect waits.
    LoopbackServer router(Ok, LoopbackServer::AfterAnswer::Close, 0, false);
    // With a backlog of 0 Linux still queues one finished connection. This socket takes that place
    // and keeps it, because the server was built with accept off and has no thread to empty the
    // queue.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(router.Port());
    // Succeeds although nobody accepts, since the kernel completes the handshake for a queued
    // connection.
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::weak_ptr<THTTPCThread> watch;
    {
        const std::shared_ptr<THTTPCThread> request = THTTPCThread::Create();
        watch = request;
        request->Resume();
        request->PostRequest(Url("http://127.0.0.1", router.Port(), "/"), "admin", "pw");
        // Gives the worker time to start, take the request and enter its connect before Stop() is
        // called.
        std::this_thread::sleep_for(500ms);
        EXPECT_FALSE(request->Succeeded());
        EXPECT_FALSE(watch.expired());
        request->Stop();
    }
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
    ::close(filler);
}

// No request is posted, so Stop() has to wake a worker that waits for work. The short sleep lets
// its thread reach that wait first.
TEST(HttpWorker, StopEndsAnIdleWorkerAndItFreesItself) {
    std::weak_ptr<THTTPCThread> watch;
    {
        const std::shared_ptr<THTTPCThread> idle = THTTPCThread::Create();
        watch = idle;
        idle->Resume();
        std::this_thread::sleep_for(50ms);
        idle->Stop();
    }
    EXPECT_TRUE(WaitUntil([&] { return watch.expired(); }));
}

// The inner server is used only to obtain a port number. Its destructor closes the listener, so a
// connect to that port is refused at once.
TEST(HttpWorker, RefusedConnectionFails) {
    std::uint16_t closedPort = 0;
    {
        LoopbackServer gone(Ok);
        closedPort = gone.Port();
    }
    EXPECT_FALSE(Request(Url("http://127.0.0.1", closedPort, "/"), "pw", 1s).Succeeded);
}

} // namespace
