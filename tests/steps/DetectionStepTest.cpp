// The detection's rules on fakes of the PC's network and the router, on a fake clock: the order of its
// stages and pauses, the bar's widths, the reachability decision, and the code of every failure.
#include "steps/DetectionStep.h"

#include "FakePorts.h"
#include "app/RunRecord.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using stepfakes::FakePorts;

// The bar of the window design: 330 pixels; the stages show 47, 66, 165, 247 and 330.
constexpr int FullWidth = 330;

class Detection : public testing::Test {
protected:
    void SetUp() override { CurrentRunRecord() = RunRecord(); }

    StepOutcome Run() {
        DetectionStep step(ports_.Wait, ports_.Network, ports_.Router, session_, ports_.Time.Bar());
        return step.Run(FullWidth);
    }

    // The calls to the PC's network and to the router, in order, without the pauses and the bar.
    std::vector<std::string> Probes() const {
        return ports_.Time.Calls({"WaitForAddress", "FirstAdapterLinkUp", "DiscoverRouter", "ProbeDhcpServer",
                                  "ProbeLogin", "ReadRouterState"});
    }

    FakePorts ports_;
    SessionState session_;
};

TEST_F(Detection, AdapterOnDhcpLogsInAtOnceAndHandsOverAfterTheStatePage) {
    const StepOutcome outcome = Run();
    EXPECT_EQ(outcome.End, StepEnd::Passed);
    EXPECT_EQ(outcome.Code, ErrorId::None);
    // Each stage, then the bar and a pause of 200 ms; the router's requests wait their own time.
    EXPECT_EQ(ports_.Time.Entries(),
              (std::vector<std::string>{
                  "0 Pause 200", "200 WaitForAddress 10", "200 bar 47", "200 Pause 200", "400 bar 66",
                  "400 Pause 200", "600 DiscoverRouter eth0", "600 bar 165", "600 Pause 200",
                  "800 ProbeLogin http://192.168.0.1", "1800 bar 247", "1800 Pause 200",
                  "2000 ReadRouterState http://192.168.0.1", "3300 bar 330", "3300 Pause 200"}));
    EXPECT_EQ(session_.PcAddress, (Ipv4Bytes{192, 168, 0, 100}));
    EXPECT_EQ(session_.PcGateway, (Ipv4Bytes{192, 168, 0, 1}));
    EXPECT_EQ(session_.RouterAddress, (Ipv4Bytes{192, 168, 0, 1}));
    EXPECT_EQ(session_.RouterUrl, "http://192.168.0.1");
    // The discovery asks on the adapter's own subnet, where its gateway may answer first.
    EXPECT_EQ(ports_.Network.AskedSubnet.PcAddress, (Ipv4Bytes{192, 168, 0, 100}));
    EXPECT_EQ(ports_.Network.AskedSubnet.PrefixLength, 24);
    EXPECT_EQ(ports_.Network.AskedSubnet.Gateway, (Ipv4Bytes{192, 168, 0, 1}));
    EXPECT_EQ(CurrentRunRecord().AdapterName, "eth0");
    EXPECT_EQ(CurrentRunRecord().Steps().back().Concluded, "passed: on to Internet Setting");
}

TEST_F(Detection, AnAdapterWithoutAnAddressFailsAfterItsTenTries) {
    ports_.Network.Adapter.reset();
    session_.PcAddress = {10, 1, 2, 3};
    const StepOutcome outcome = Run();
    EXPECT_EQ(outcome.End, StepEnd::Failed);
    EXPECT_EQ(outcome.Code, ErrorId::NoAddress);
    EXPECT_EQ(ports_.Time.Entries(), (std::vector<std::string>{"0 Pause 200", "200 WaitForAddress 10",
                                                               "10200 bar 47", "10200 Pause 200"}));
    EXPECT_EQ(session_.PcAddress, (Ipv4Bytes{10, 1, 2, 3})) << "an address that was not read is kept";
    EXPECT_EQ(CurrentRunRecord().Steps().back().Concluded, "failed with error code 10000");
}

struct BranchCase {
    const char* Name;
    // The PC, the network and the router as the case has them.
    std::function<void(FakePorts&, SessionState&)> SetUp;
    StepEnd End;
    ErrorId Code;
    std::vector<int> BarWidths;
    std::vector<std::string> Probes;
};

void PrintTo(const BranchCase& c, std::ostream* out) {
    *out << c.Name;
}

// A fixed address, and a gateway, on the adapter.
void Fixed(FakePorts& ports, Ipv4Bytes address, Ipv4Bytes gateway) {
    ports.Network.Adapter->Dhcp = false;
    ports.Network.Adapter->Address = address;
    ports.Network.Adapter->Gateway = gateway;
}

const std::vector<std::string> DhcpLogin{"WaitForAddress 10", "DiscoverRouter eth0",
                                         "ProbeLogin http://192.168.0.1",
                                         "ReadRouterState http://192.168.0.1"};
const std::vector<std::string> DhcpProbe{"WaitForAddress 10", "DiscoverRouter eth0", "ProbeDhcpServer eth0"};
const std::vector<int> AllWidths{47, 66, 165, 247, 330};
const std::vector<int> UpToTheDecision{47, 66, 165, 247};

const BranchCase BranchCases[] = {
    {"OldSystemWithoutALink",
     [](FakePorts& p, SessionState& s) {
         s.IsNtFamily = false;
         p.Network.LinkUp = false;
     },
     StepEnd::Failed,
     ErrorId::NoAddress,
     {47, 66},
     {"WaitForAddress 10", "FirstAdapterLinkUp"}},
    {"OldSystemWithALink",
     [](FakePorts&, SessionState& s) { s.IsNtFamily = false; },
     StepEnd::Passed,
     ErrorId::None,
     AllWidths,
     {"WaitForAddress 10", "FirstAdapterLinkUp", "DiscoverRouter eth0", "ProbeLogin http://192.168.0.1",
      "ReadRouterState http://192.168.0.1"}},
    {"NoAnswerToTheDiscovery",
     [](FakePorts& p, SessionState&) { p.Network.Router.reset(); },
     StepEnd::Failed,
     ErrorId::NoAddress,
     {47, 66, 165},
     {"WaitForAddress 10", "DiscoverRouter eth0"}},
    // A router that does not answer the login is taken to refuse the password; no state page follows.
    {"WrongPassword",
     [](FakePorts& p, SessionState&) { p.Router.Password = "secret"; },
     StepEnd::Failed,
     ErrorId::WrongPassword,
     UpToTheDecision,
     {"WaitForAddress 10", "DiscoverRouter eth0", "ProbeLogin http://192.168.0.1"}},
    {"PasswordTypedInTheMessage",
     [](FakePorts& p, SessionState& s) { p.Router.Password = s.AdminPassword = "secret"; }, StepEnd::Passed,
     ErrorId::None, AllWidths, DhcpLogin},
    {"FixedAddressWhoseGatewayIsTheRouter",
     [](FakePorts& p, SessionState&) {
         Fixed(p, {192, 168, 0, 100}, {192, 168, 0, 1});
     },
     StepEnd::Passed, ErrorId::None, AllWidths, DhcpLogin},
    // The router is the gateway, but not in the PC's network (the first three bytes).
    {"FixedAddressInAnotherNetwork",
     [](FakePorts& p, SessionState&) {
         Fixed(p, {192, 168, 5, 100}, {192, 168, 0, 1});
         p.Network.DhcpProbe = HelperOutcome::Answered;
     },
     StepEnd::Failed, ErrorId::DhcpServerFound, UpToTheDecision, DhcpProbe},
    // In the PC's network, but another host is its gateway; the router answered the discovery.
    {"FixedAddressWithAnotherGatewayAndADhcpServer",
     [](FakePorts& p, SessionState&) {
         Fixed(p, {192, 168, 0, 100}, {192, 168, 0, 254});
         p.Network.DhcpProbe = HelperOutcome::Answered;
     },
     StepEnd::Failed, ErrorId::DhcpServerFound, UpToTheDecision, DhcpProbe},
    {"DhcpServerOnAnOldSystem",
     [](FakePorts& p, SessionState& s) {
         Fixed(p, {192, 168, 0, 100}, {192, 168, 0, 254});
         p.Network.DhcpProbe = HelperOutcome::Answered;
         s.IsNtFamily = false;
     },
     StepEnd::Failed,
     ErrorId::DhcpServerFoundOldSystem,
     UpToTheDecision,
     {"WaitForAddress 10", "FirstAdapterLinkUp", "DiscoverRouter eth0", "ProbeDhcpServer eth0"}},
    // Where NetworkManager is out of reach the user is asked to switch: the same code, its own message.
    {"DhcpServerWhereTheUserSwitchesByHand",
     [](FakePorts& p, SessionState& s) {
         Fixed(p, {192, 168, 0, 100}, {192, 168, 0, 254});
         p.Network.DhcpProbe = HelperOutcome::Answered;
         s.IsVistaOrLater = true;
     },
     StepEnd::Failed, ErrorId::DhcpServerFound, UpToTheDecision, DhcpProbe},
    {"NoDhcpServer",
     [](FakePorts& p, SessionState&) {
         Fixed(p, {192, 168, 0, 100}, {192, 168, 0, 254});
     },
     StepEnd::Failed, ErrorId::NoDhcpServer, UpToTheDecision, DhcpProbe},
    // The helper could not open or bind its socket, or is not there: no server was found.
    {"DhcpProbeHelperUnavailable",
     [](FakePorts& p, SessionState&) {
         Fixed(p, {192, 168, 0, 100}, {192, 168, 0, 254});
         p.Network.DhcpProbe = HelperOutcome::Unavailable;
     },
     StepEnd::Failed, ErrorId::NoDhcpServer, UpToTheDecision, DhcpProbe},
    {"DhcpProbeHelperMissing",
     [](FakePorts& p, SessionState&) {
         Fixed(p, {192, 168, 0, 100}, {192, 168, 0, 254});
         p.Network.DhcpProbe = HelperOutcome::Missing;
     },
     StepEnd::Failed, ErrorId::NoDhcpServer, UpToTheDecision, DhcpProbe},
    {"RouterWanDown", [](FakePorts& p, SessionState&) { p.Router.State = StateRead::WanDown; },
     StepEnd::Failed, ErrorId::DetectionWanDown, AllWidths, DhcpLogin},
    {"StatePageSilent", [](FakePorts& p, SessionState&) { p.Router.State = StateRead::Silent; },
     StepEnd::Failed, ErrorId::DetectionRouterSilent, AllWidths, DhcpLogin},
};

class DetectionBranch : public Detection, public testing::WithParamInterface<BranchCase> {};

TEST_P(DetectionBranch, EndsWithItsCodeAndItsBar) {
    const BranchCase& c = GetParam();
    c.SetUp(ports_, session_);
    const StepOutcome outcome = Run();
    EXPECT_EQ(outcome.End, c.End);
    EXPECT_EQ(outcome.Code, c.Code);
    EXPECT_EQ(ports_.Time.BarWidths(), c.BarWidths);
    EXPECT_EQ(Probes(), c.Probes);
    // The DHCP messages name the adapter that the user is to switch.
    const bool dhcpServerFound =
        c.Code == ErrorId::DhcpServerFound || c.Code == ErrorId::DhcpServerFoundOldSystem;
    EXPECT_EQ(session_.AdapterName, dhcpServerFound ? "eth0" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectionBranch, testing::ValuesIn(BranchCases),
                         [](const auto& c) { return std::string(c.param.Name); });

TEST_F(Detection, TheByHandSwitchIsLoggedAsSuch) {
    Fixed(ports_, {192, 168, 0, 100}, {192, 168, 0, 254});
    ports_.Network.DhcpProbe = HelperOutcome::Answered;
    session_.IsVistaOrLater = true;
    Run();
    EXPECT_EQ(
        CurrentRunRecord().Steps().back().Concluded,
        "failed with error code 10010; NetworkManager cannot switch the adapter, so the user is asked to");
}

// The window is closed during a wait (a pause, or a probe or request under way, which then ends at once
// with its failure): the detection ends there, asks nothing more, shows nothing more and fails with no
// code.
class DetectionCancelled : public Detection,
                           public testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(DetectionCancelled, StopsAtOnce) {
    const auto& [call, occurrence] = GetParam();
    ports_.Router.State = StateRead::WanDown; // a code to show, were the detection to go on
    ports_.Time.CancelDuring(call, occurrence);
    const StepOutcome outcome = Run();
    EXPECT_EQ(outcome.End, StepEnd::Cancelled);
    EXPECT_EQ(outcome.Code, ErrorId::None);
    ASSERT_TRUE(ports_.Time.Cancelled()) << "the detection never came to " << call;
    const std::string last = ports_.Time.Entries().back();
    EXPECT_EQ(last.substr(last.find(' ') + 1).rfind(call, 0), 0U) << "after the close: " << last;
}

INSTANTIATE_TEST_SUITE_P(Waits, DetectionCancelled,
                         testing::Values(std::pair{"Pause", 1}, std::pair{"WaitForAddress", 1},
                                         std::pair{"Pause", 2}, std::pair{"Pause", 3},
                                         std::pair{"DiscoverRouter", 1}, std::pair{"Pause", 4},
                                         std::pair{"ProbeLogin", 1}, std::pair{"Pause", 5},
                                         std::pair{"ReadRouterState", 1}, std::pair{"Pause", 6}),
                         [](const auto& c) {
                             return std::string(c.param.first) + std::to_string(c.param.second);
                         });

TEST_F(Detection, CancelledDuringTheDhcpProbeShowsNoCode) {
    Fixed(ports_, {192, 168, 0, 100}, {192, 168, 0, 254});
    ports_.Network.DhcpProbe = HelperOutcome::Answered;
    ports_.Time.CancelDuring("ProbeDhcpServer");
    EXPECT_EQ(Run().End, StepEnd::Cancelled);
    EXPECT_EQ(ports_.Time.BarWidths(), (std::vector<int>{47, 66, 165}));
}

} // namespace
