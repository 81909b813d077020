// The network status check's rules on fakes of the router, the pings and the PC's proxy, on a fake
// clock: which link fails with which code, the reads of the network page, the count of failures that
// leads to support, the closing page's note, and a close of the window during the check.
#include "steps/StatusCheckStep.h"

#include "FakePorts.h"
#include "app/RunRecord.h"
#include "router/RouterPages.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using stepfakes::FakePorts;

// The internet probe address of the tests: a test host.
const std::string ProbeAddress = "10.99.0.1";
const std::vector<std::string> AskedKinds{"ReadWanState", "ReadWanAddresses", "Ping", "ReadBrowserProxy",
                                          "TestProxyReach"};

class StatusCheck : public testing::Test {
protected:
    StatusCheck() {
        CurrentRunRecord() = RunRecord();
        session_.RouterAddress = {192, 168, 0, 1};
        session_.RouterUrl = "http://192.168.0.1";
        session_.WanType = WanTypeDynamicIp;
        // The router's WAN side on a public network, its gateway answering.
        ports_.Router.AddressReads = {{"203.0.113.1", "203.0.113.53", ""}};
        ports_.Network.Answering = {"192.168.0.1", "203.0.113.1", "203.0.113.53"};
    }

    StatusCheckOutcome Run() {
        StatusCheckStep step(ports_.Wait, ports_.Network, ports_.Router, ports_.Host, session_);
        return step.Run(ProbeAddress);
    }

    // What the router, the network and the PC's settings were asked, in order, without the pauses.
    std::vector<std::string> Asked() const { return ports_.Time.Calls(AskedKinds); }

    FakePorts ports_;
    SessionState session_;
};

TEST_F(StatusCheck, EveryLinkUpPassesWithoutANote) {
    const StatusCheckOutcome outcome = Run();
    EXPECT_EQ(outcome.Result.End, StepEnd::Passed);
    EXPECT_EQ(outcome.Link, FailedLink::None);
    EXPECT_EQ(outcome.Note, RouterPlaceNote::None);
    // A second's wait first; the probe's ping wakes the router's way out, unanswered here (3 x 1300 ms).
    EXPECT_EQ(ports_.Time.Entries(),
              (std::vector<std::string>{"0 Pause 1000", "1000 ReadWanState http://192.168.0.1",
                                        "2200 Ping 10.99.0.1 3", "6100 ReadWanAddresses http://192.168.0.1",
                                        "7100 Ping 203.0.113.1 3", "7100 ReadBrowserProxy 10.99.0.1"}));
    EXPECT_EQ(session_.WanGateway, "203.0.113.1");
    EXPECT_EQ(session_.WanDns, "203.0.113.53");
    EXPECT_EQ(session_.NetworkStatusRetryCount, 0);
}

struct FailureCase {
    const char* Name;
    std::function<void(FakePorts&, SessionState&)> SetUp;
    ErrorId Code;
    FailedLink Link;
    std::vector<std::string> Asked;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.Name;
}

// The network page without a usable gateway, fifteen times.
void NoGateway(FakePorts& p) {
    p.Router.AddressReads = {{"0.0.0.0", "0.0.0.0", ""}};
}

std::vector<std::string> FifteenReadsThenPing(const std::string& address) {
    std::vector<std::string> asked{"ReadWanState http://192.168.0.1", "Ping 10.99.0.1 3"};
    asked.insert(asked.end(), 15, "ReadWanAddresses http://192.168.0.1");
    asked.push_back("Ping " + address + " 3");
    return asked;
}

const std::vector<std::string> UpToTheGatewayPing{"ReadWanState http://192.168.0.1", "Ping 10.99.0.1 3",
                                                  "ReadWanAddresses http://192.168.0.1",
                                                  "Ping 203.0.113.1 3"};

std::vector<std::string> Then(std::vector<std::string> asked, const std::vector<std::string>& more) {
    asked.insert(asked.end(), more.begin(), more.end());
    return asked;
}

const FailureCase FailureCases[] = {
    {"RouterSilent",
     [](FakePorts& p, SessionState&) { p.Router.State = StateRead::Silent; },
     ErrorId::StatusRouterSilent,
     FailedLink::Lan,
     {"ReadWanState http://192.168.0.1"}},
    {"WanDown",
     [](FakePorts& p, SessionState&) { p.Router.State = StateRead::WanDown; },
     ErrorId::StatusWanDown,
     FailedLink::Wan,
     {"ReadWanState http://192.168.0.1"}},
    // No way out, but the router answers on the LAN side: its WAN settings are wrong.
    {"NoGatewayRouterAnswers", [](FakePorts& p, SessionState&) { NoGateway(p); }, ErrorId::WanSettings,
     FailedLink::Wan, FifteenReadsThenPing("192.168.0.1")},
    {"NoGatewayRouterGone",
     [](FakePorts& p, SessionState&) {
         NoGateway(p);
         p.Network.Answering.erase("192.168.0.1");
     },
     ErrorId::RouterUnreachable, FailedLink::Lan, FifteenReadsThenPing("192.168.0.1")},
    {"NetworkPageNeverAnswers",
     [](FakePorts& p, SessionState&) {
         p.Router.AddressReads = {{"-", "", ""}};
     },
     ErrorId::WanSettings, FailedLink::Wan, FifteenReadsThenPing("192.168.0.1")},
    // A usable gateway on a page that is not valid (no DNS server) ends the reads, and fails as none.
    {"GatewayWithoutDnsServer",
     [](FakePorts& p, SessionState&) {
         p.Router.AddressReads = {{"203.0.113.1", "", ""}};
     },
     ErrorId::WanSettings,
     FailedLink::Wan,
     {"ReadWanState http://192.168.0.1", "Ping 10.99.0.1 3", "ReadWanAddresses http://192.168.0.1",
      "Ping 192.168.0.1 3"}},
    {"GatewaySilent", [](FakePorts& p, SessionState&) { p.Network.Answering.erase("203.0.113.1"); },
     ErrorId::WanSettings, FailedLink::Wan, UpToTheGatewayPing},
    {"StaticIpDnsServerSilent",
     [](FakePorts& p, SessionState& s) {
         s.WanType = WanTypeStaticIp;
         p.Network.Answering.erase("203.0.113.53");
     },
     ErrorId::DnsServer, FailedLink::Wan, Then(UpToTheGatewayPing, {"Ping 203.0.113.53 3"})},
    {"ProxyUnreachable",
     [](FakePorts& p, SessionState&) {
         p.Host.Proxy = "http://10.99.0.8:3128";
         p.Host.ProxyReachable = false;
     },
     ErrorId::ProxyUnreachable, FailedLink::Wan,
     Then(UpToTheGatewayPing, {"ReadBrowserProxy 10.99.0.1", "TestProxyReach http://10.99.0.8:3128"})},
};

class StatusCheckFailure : public StatusCheck, public testing::WithParamInterface<FailureCase> {};

TEST_P(StatusCheckFailure, CrossesItsLinkWithItsCode) {
    const FailureCase& c = GetParam();
    c.SetUp(ports_, session_);
    const StatusCheckOutcome outcome = Run();
    EXPECT_EQ(outcome.Result.End, StepEnd::Failed);
    EXPECT_EQ(outcome.Result.Code, c.Code);
    EXPECT_EQ(outcome.Link, c.Link);
    EXPECT_EQ(outcome.Note, RouterPlaceNote::None);
    EXPECT_EQ(Asked(), c.Asked);
    EXPECT_EQ(session_.NetworkStatusRetryCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusCheckFailure, testing::ValuesIn(FailureCases),
                         [](const auto& c) { return std::string(c.param.Name); });

TEST_F(StatusCheck, FifteenReadsEachWaitTheirSecond) {
    NoGateway(ports_);
    Run();
    const std::vector<std::string>& entries = ports_.Time.Entries();
    ASSERT_EQ(entries.size(), 19U);
    EXPECT_EQ(entries[3], "6100 ReadWanAddresses http://192.168.0.1");
    EXPECT_EQ(entries[17], "20100 ReadWanAddresses http://192.168.0.1");
    EXPECT_EQ(entries[18], "21100 Ping 192.168.0.1 3");
}

TEST_F(StatusCheck, AGatewayOnTheThirdReadEndsTheReads) {
    ports_.Router.AddressReads = {{"0.0.0.0", "", ""}, {"", "", ""}, {"203.0.113.1", "203.0.113.53", ""}};
    EXPECT_EQ(Run().Result.End, StepEnd::Passed);
    EXPECT_EQ(ports_.Time.Calls({"ReadWanAddresses"}).size(), 3U);
}

// Passes that Static IP's DNS ping and a reachable proxy do not fail; the run record keeps the proxy.
TEST_F(StatusCheck, AnsweringDnsServerAndReachableProxyPass) {
    session_.WanType = WanTypeStaticIp;
    ports_.Host.Proxy = "http://10.99.0.8:3128";
    EXPECT_EQ(Run().Result.End, StepEnd::Passed);
    EXPECT_EQ(Asked(), Then(UpToTheGatewayPing, {"Ping 203.0.113.53 3", "ReadBrowserProxy 10.99.0.1",
                                                 "TestProxyReach http://10.99.0.8:3128"}));
    EXPECT_EQ(session_.ProxyAddress, "http://10.99.0.8:3128");
    EXPECT_EQ(CurrentRunRecord().Proxy, "10.99.0.8:3128");
}

// Only Static IP pings the DNS server: for Dynamic IP a silent one changes nothing.
TEST_F(StatusCheck, DynamicIpDoesNotPingTheDnsServer) {
    ports_.Network.Answering.erase("203.0.113.53");
    EXPECT_EQ(Run().Result.End, StepEnd::Passed);
    EXPECT_EQ(Asked(), Then(UpToTheGatewayPing, {"ReadBrowserProxy 10.99.0.1"}));
}

// From the run's third failure on, the page shows the support code, whatever the cause; the cross stays
// the cause's.
TEST_F(StatusCheck, TheThirdFailureOfTheRunShowsSupport) {
    ports_.Router.State = StateRead::WanDown;
    std::vector<ErrorId> codes;
    for (int run = 0; run < 4; ++run) {
        const StatusCheckOutcome outcome = Run();
        codes.push_back(outcome.Result.Code);
        EXPECT_EQ(outcome.Link, FailedLink::Wan);
    }
    EXPECT_EQ(codes, (std::vector<ErrorId>{ErrorId::StatusWanDown, ErrorId::StatusWanDown, ErrorId::Support,
                                           ErrorId::Support}));
    EXPECT_EQ(session_.NetworkStatusRetryCount, 4);
}

struct NoteCase {
    const char* Name;
    int WanType;
    std::string Address;
    std::string Gateway;
    RouterPlaceNote Note;
};

void PrintTo(const NoteCase& c, std::ostream* out) {
    *out << c.Name;
}

const NoteCase NoteCases[] = {
    {"DynamicIpPrivateGateway", WanTypeDynamicIp, "", "192.168.1.1", RouterPlaceNote::DoubleNat},
    {"DynamicIpSharedGateway", WanTypeDynamicIp, "", "100.64.0.1", RouterPlaceNote::SharedAddress},
    {"StaticIpPrivateGateway", WanTypeStaticIp, "0.0.0.0", "10.0.0.1", RouterPlaceNote::DoubleNat},
    {"DynamicIpPublicGateway", WanTypeDynamicIp, "", "203.0.113.1", RouterPlaceNote::None},
    // The peers of PPPoE and the VPN kinds often hold private addresses: their gateway does not tell.
    {"PppoePrivateGateway", WanTypePppoe, "", "10.0.0.1", RouterPlaceNote::None},
    {"PptpPrivateGateway", WanTypePptp, "", "172.16.0.1", RouterPlaceNote::None},
    // The router's own address, where the page names one, tells for every kind.
    {"PppoeSharedAddress", WanTypePppoe, "100.64.7.9", "10.0.0.1", RouterPlaceNote::SharedAddress},
    {"L2tpPrivateAddress", WanTypeL2tp, "192.168.8.2", "203.0.113.1", RouterPlaceNote::DoubleNat},
    {"DynamicIpPublicAddressPrivateGateway", WanTypeDynamicIp, "198.51.100.7", "10.0.0.1",
     RouterPlaceNote::None},
};

class StatusCheckNote : public StatusCheck, public testing::WithParamInterface<NoteCase> {};

TEST_P(StatusCheckNote, ComesFromTheRoutersPlace) {
    const NoteCase& c = GetParam();
    session_.WanType = c.WanType;
    ports_.Router.AddressReads = {{c.Gateway, "203.0.113.53", c.Address}};
    ports_.Network.Answering.insert(c.Gateway);
    const StatusCheckOutcome outcome = Run();
    ASSERT_EQ(outcome.Result.End, StepEnd::Passed);
    EXPECT_EQ(outcome.Note, c.Note);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusCheckNote, testing::ValuesIn(NoteCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// The window is closed during a wait (a pause, or a read or ping under way, which then ends at once with
// its failure): the check ends there, asks nothing more and fails with no code and no cross; the failure
// is not counted.
class StatusCheckCancelled : public StatusCheck,
                             public testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(StatusCheckCancelled, StopsAtOnce) {
    const auto& [call, occurrence] = GetParam();
    NoGateway(ports_);
    ports_.Time.CancelDuring(call, occurrence);
    const StatusCheckOutcome outcome = Run();
    EXPECT_EQ(outcome.Result.End, StepEnd::Cancelled);
    EXPECT_EQ(outcome.Result.Code, ErrorId::None);
    EXPECT_EQ(outcome.Link, FailedLink::None);
    ASSERT_TRUE(ports_.Time.Cancelled()) << "the check never came to " << call;
    const std::string last = ports_.Time.Entries().back();
    EXPECT_EQ(last.substr(last.find(' ') + 1).rfind(call, 0), 0U) << "after the close: " << last;
    EXPECT_EQ(session_.NetworkStatusRetryCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, StatusCheckCancelled,
                         testing::Values(std::pair{"Pause 1000", 1}, std::pair{"ReadWanState", 1},
                                         std::pair{"Ping 10.99.0.1", 1}, std::pair{"ReadWanAddresses", 1},
                                         std::pair{"ReadWanAddresses", 7}, std::pair{"ReadWanAddresses", 15},
                                         std::pair{"Ping 192.168.0.1", 1}),
                         [](const auto& c) {
                             std::string name;
                             for (const char ch : std::string(c.param.first)) {
                                 if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
                                     name += ch;
                                 }
                             }
                             return name + "_" + std::to_string(c.param.second);
                         });

// Closed during the gateway's ping or the proxy's test, with a failure to show were the check to go on.
class StatusCheckCancelledLate : public StatusCheck, public testing::WithParamInterface<const char*> {};

TEST_P(StatusCheckCancelledLate, ShowsNoCode) {
    ports_.Network.Answering.erase("203.0.113.1");
    ports_.Host.Proxy = "http://10.99.0.8:3128";
    ports_.Host.ProxyReachable = false;
    if (std::string(GetParam()) == "TestProxyReach") {
        ports_.Network.Answering.insert("203.0.113.1");
    }
    ports_.Time.CancelDuring(GetParam());
    const StatusCheckOutcome outcome = Run();
    ASSERT_TRUE(ports_.Time.Cancelled());
    EXPECT_EQ(outcome.Result.End, StepEnd::Cancelled);
    EXPECT_EQ(outcome.Link, FailedLink::None);
    EXPECT_EQ(session_.NetworkStatusRetryCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Calls, StatusCheckCancelledLate,
                         testing::Values("Ping 203.0.113.1", "TestProxyReach"),
                         [](const auto& c) { return std::string(c.param).substr(0, 4); });

} // namespace
