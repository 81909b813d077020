// The sending's rules on fakes of the router and the pings, on a fake clock: the commands in order and
// nothing after one the router did not take, the pauses, the bar's widths, the restarted router's pings,
// and a close of the window at every wait.
#include "steps/ApplyStep.h"

#include "FakePorts.h"
#include "router/RouterCommands.h"
#include "router/RouterPages.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using stepfakes::FakePorts;

// The bar of the window design; the quarters are whole quarters: 82, 164, 246, then 330.
constexpr int FullWidth = 330;
const std::vector<int> AllWidths{82, 164, 246, 330};
const std::vector<std::string> CommandKinds{"SendWanSettings", "SendWirelessSettings", "SendReboot", "Ping"};

class Apply : public testing::Test {
protected:
    Apply() {
        session_.RouterAddress = {192, 168, 0, 1};
        session_.WanType = WanTypeDynamicIp;
        wireless_.WLANSSIDEB = "Home";
        wireless_.WLANKeyEB = "k3y-k3y-k3y";
        wireless_.SecurityIndex = 1;
        ports_.Network.Answering = {"192.168.0.1"};
    }

    ApplyOutcome Run() {
        ApplyStep step(ports_.Wait, ports_.Network, ports_.Router, session_, ports_.Time.Bar());
        return step.Run(FullWidth, WanSettingsForm{}, wireless_);
    }

    // What the router and the network were sent, in order.
    std::vector<std::string> Sent() const { return ports_.Time.Calls(CommandKinds); }

    FakePorts ports_;
    SessionState session_;
    WirelessSettingsForm wireless_;
};

TEST_F(Apply, TakenSettingsRestartTheRouterAndPassWhenItAnswers) {
    const ApplyOutcome outcome = Run();
    EXPECT_EQ(outcome.Result.End, StepEnd::Passed);
    EXPECT_EQ(outcome.Result.Code, ErrorId::None);
    ASSERT_TRUE(outcome.TakenWireless);
    EXPECT_EQ(outcome.TakenWireless->WLANSSIDEB, "Home");
    EXPECT_EQ(outcome.TakenWireless->WLANKeyEB, "k3y-k3y-k3y");
    // A pause of 100 ms first and after each bar; 1500 ms between the internet and the wireless
    // settings; the commands wait their own time (2000 ms each, and the restart 5000 ms more while the
    // router goes down); the restarted router answers the first echo.
    const std::string down = std::to_string(7800 + RebootSettleMs);
    const std::string after = std::to_string(7800 + RebootSettleMs + 100);
    EXPECT_EQ(ports_.Time.Entries(),
              (std::vector<std::string>{
                  "0 Pause 100", "100 SendWanSettings", "2100 bar 82", "2100 Pause 100", "2200 Pause 1500",
                  "3700 SendWirelessSettings Home", "5700 bar 164", "5700 Pause 100", "5800 SendReboot",
                  "7800 (the router goes down)", down + " bar 246", down + " Pause 100",
                  after + " Ping 192.168.0.1 10", after + " bar 330", after + " Pause 100"}));
}

struct RefusalCase {
    const char* Name;
    std::function<void(FakePorts&)> SetUp;
    // What was sent, in order; nothing after the first refusal.
    std::vector<std::string> Sent;
    std::vector<int> BarWidths;
    bool WirelessTaken;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.Name;
}

const RefusalCase RefusalCases[] = {
    // Without a taken restart the bar leaves out its third quarter.
    {"InternetSettings",
     [](FakePorts& p) { p.Router.TakesWan = false; },
     {"SendWanSettings"},
     {82, 164, 330},
     false},
    {"WirelessSettings",
     [](FakePorts& p) { p.Router.TakesWireless = false; },
     {"SendWanSettings", "SendWirelessSettings Home"},
     {82, 164, 330},
     false},
    {"Restart",
     [](FakePorts& p) { p.Router.TakesReboot = false; },
     {"SendWanSettings", "SendWirelessSettings Home", "SendReboot"},
     {82, 164, 246, 330},
     true},
    {"RestartedRouterSilentForTenPings",
     [](FakePorts& p) { p.Network.Answering.clear(); },
     {"SendWanSettings", "SendWirelessSettings Home", "SendReboot", "Ping 192.168.0.1 10"},
     AllWidths,
     true},
};

class ApplyRefused : public Apply, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ApplyRefused, FailsWithSettingsNotTakenAfterTheFullBar) {
    const RefusalCase& c = GetParam();
    c.SetUp(ports_);
    const ApplyOutcome outcome = Run();
    EXPECT_EQ(outcome.Result.End, StepEnd::Failed);
    EXPECT_EQ(outcome.Result.Code, ErrorId::SettingsNotTaken);
    EXPECT_EQ(Sent(), c.Sent);
    EXPECT_EQ(ports_.Time.BarWidths(), c.BarWidths);
    // Wireless settings the router took stay taken, for the closing page, whatever failed after them.
    EXPECT_EQ(outcome.TakenWireless.has_value(), c.WirelessTaken);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyRefused, testing::ValuesIn(RefusalCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// The restarted router answers from the n-th echo on (0: never): ten attempts, 1300 ms for each one
// unanswered.
class RouterBack : public Apply, public testing::WithParamInterface<std::pair<int, StepEnd>> {};

TEST_P(RouterBack, WithinTenPings) {
    const auto [attempt, end] = GetParam();
    ports_.Network.AnswersFromAttempt["192.168.0.1"] = attempt;
    const ApplyOutcome outcome = Run();
    EXPECT_EQ(outcome.Result.End, end);
    const int unanswered = end == StepEnd::Passed ? attempt - 1 : 10;
    const std::vector<std::string>& entries = ports_.Time.Entries();
    ASSERT_EQ(entries.size(), 15U);
    const auto at = [](const std::string& entry) {
        return std::stoul(entry.substr(0, entry.find(' ')));
    };
    EXPECT_EQ(entries[12].substr(entries[12].find(' ') + 1), "Ping 192.168.0.1 10");
    EXPECT_EQ(at(entries[13]) - at(entries[12]), static_cast<unsigned long>(unanswered) * 1300);
}

INSTANTIATE_TEST_SUITE_P(Attempts, RouterBack,
                         testing::Values(std::pair{1, StepEnd::Passed}, std::pair{4, StepEnd::Passed},
                                         std::pair{10, StepEnd::Passed}, std::pair{11, StepEnd::Failed},
                                         std::pair{0, StepEnd::Failed}),
                         [](const auto& c) { return "Answers" + std::to_string(c.param.first); });

TEST_F(Apply, WpaSettingsTakeTheRoutersLongerWait) {
    wireless_.SecurityIndex = 2;
    Run();
    EXPECT_EQ(ports_.Time.Entries().at(6), "28700 bar 164");
}

struct CancelCase {
    const char* Call;
    int Occurrence;
    std::vector<int> BarWidths;
    bool WirelessTaken;
};

void PrintTo(const CancelCase& c, std::ostream* out) {
    *out << c.Call << " " << c.Occurrence;
}

// The window is closed during a wait (a pause, or a command or ping under way, which then ends at once
// with its failure): the sending ends there, sends nothing more, shows nothing more and fails with no
// code; what the router took stays taken.
class ApplyCancelled : public Apply, public testing::WithParamInterface<CancelCase> {};

TEST_P(ApplyCancelled, StopsAtOnce) {
    const CancelCase& c = GetParam();
    ports_.Time.CancelDuring(c.Call, c.Occurrence);
    const ApplyOutcome outcome = Run();
    EXPECT_EQ(outcome.Result.End, StepEnd::Cancelled);
    EXPECT_EQ(outcome.Result.Code, ErrorId::None);
    ASSERT_TRUE(ports_.Time.Cancelled()) << "the sending never came to " << c.Call;
    const std::string last = ports_.Time.Entries().back();
    EXPECT_EQ(last.substr(last.find(' ') + 1).rfind(c.Call, 0), 0U) << "after the close: " << last;
    EXPECT_EQ(ports_.Time.BarWidths(), c.BarWidths);
    EXPECT_EQ(outcome.TakenWireless.has_value(), c.WirelessTaken);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ApplyCancelled,
    testing::Values(CancelCase{"Pause", 1, {}, false}, CancelCase{"SendWanSettings", 1, {}, false},
                    CancelCase{"Pause", 2, {82}, false}, CancelCase{"Pause 1500", 1, {82}, false},
                    CancelCase{"SendWirelessSettings", 1, {82}, false},
                    CancelCase{"Pause", 4, {82, 164}, true}, CancelCase{"SendReboot", 1, {82, 164}, true},
                    CancelCase{"(the router goes down)", 1, {82, 164}, true},
                    CancelCase{"Pause", 5, {82, 164, 246}, true}, CancelCase{"Ping", 1, {82, 164, 246}, true},
                    CancelCase{"Pause", 6, AllWidths, true}),
    [](const auto& c) {
        std::string name = std::to_string(c.index) + "_";
        for (const char ch : std::string(c.param.Call)) {
            if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
                name += ch;
            }
        }
        return name;
    });

} // namespace
