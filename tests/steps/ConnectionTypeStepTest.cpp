// The connection type read on fakes of the router and the PC's profiles: the router's marker decides,
// and where the router cannot tell, a VPN profile of the PC's does; PPPoE otherwise.
#include "steps/ConnectionTypeStep.h"

#include "FakePorts.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using stepfakes::FakePorts;

struct TypeCase {
    const char* Name;
    // The state page; none: the router does not answer in time.
    std::optional<std::string> Page;
    std::set<int> VpnProfiles;
    int WanType;
    bool PhonebookRead;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.Name;
}

const TypeCase TypeCases[] = {
    {"Pppoe", "var wan=2,000;", {WanTypeL2tp}, WanTypePppoe, false},
    {"DynamicIp", "var wan=1,000;", {WanTypeL2tp}, WanTypeDynamicIp, false},
    {"NoMarker", "<html>state</html>", {WanTypeL2tp}, WanTypePppoe, false},
    {"NoAnswer", std::nullopt, {WanTypeL2tp}, WanTypePppoe, false},
    {"UnrecognisedWithAnL2tpProfile", "var wan=-1,000;", {WanTypeL2tp}, WanTypeL2tp, true},
    {"UnrecognisedWithAPptpProfile", "var wan=-1,000;", {WanTypePptp}, WanTypePptp, true},
    {"UnrecognisedWithBothL2tpFirst", "var wan=-1,000;", {WanTypePptp, WanTypeL2tp}, WanTypeL2tp, true},
    {"UnrecognisedWithoutProfiles", "var wan=-1,000;", {}, WanTypePppoe, true},
};

class ConnectionType : public testing::TestWithParam<TypeCase> {
protected:
    FakePorts ports_;
    SessionState session_;
};

TEST_P(ConnectionType, FollowsTheRouterThenThePhonebook) {
    const TypeCase& c = GetParam();
    ports_.Router.StatePage = c.Page;
    ports_.Host.VpnKinds = c.VpnProfiles;
    session_.RouterUrl = "http://192.168.0.1";
    session_.WanType = WanTypeStaticIp; // the choice of an earlier visit
    ConnectionTypeStep step(ports_.Wait, ports_.Router, ports_.Host, session_);
    EXPECT_EQ(step.Run().End, StepEnd::Passed);
    EXPECT_EQ(session_.WanType, c.WanType);
    EXPECT_EQ(step.Page(), c.Page);
    // One read of the state page, waited for in full; the profiles only when the router cannot tell.
    EXPECT_EQ(ports_.Time.Entries().front(), "0 ReadConnectionTypePage http://192.168.0.1");
    EXPECT_EQ(!ports_.Time.Calls({"LoadPhonebook"}).empty(), c.PhonebookRead);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionType, testing::ValuesIn(TypeCases),
                         [](const auto& c) { return std::string(c.param.Name); });

// The window closed during the read, or while the profiles were read: the step ends cancelled, and
// after a read cut short the profiles are not asked for.
TEST(ConnectionTypeCancelled, DuringTheReadOrThePhonebook) {
    const struct {
        const char* Call;
        std::size_t PhonebookLoads;
    } cases[] = {{"ReadConnectionTypePage", 0}, {"LoadPhonebook", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Call);
        FakePorts ports;
        SessionState session;
        ports.Router.StatePage = "var wan=-1,000;";
        ports.Host.VpnKinds = {WanTypeL2tp};
        ports.Time.CancelDuring(c.Call);
        ConnectionTypeStep step(ports.Wait, ports.Router, ports.Host, session);
        EXPECT_EQ(step.Run().End, StepEnd::Cancelled);
        EXPECT_TRUE(ports.Time.Cancelled());
        EXPECT_EQ(ports.Time.Calls({"LoadPhonebook"}).size(), c.PhonebookLoads);
    }
}

// The default of the "other" connection types: the PC's VPN profile, L2TP before PPTP.
TEST(VpnKindInPhonebook, PrefersL2tp) {
    const struct {
        std::set<int> Profiles;
        std::optional<int> Kind;
    } cases[] = {{{}, std::nullopt},
                 {{WanTypePptp}, WanTypePptp},
                 {{WanTypeL2tp}, WanTypeL2tp},
                 {{WanTypeL2tp, WanTypePptp}, WanTypeL2tp}};
    for (const auto& c : cases) {
        FakePorts ports;
        ports.Host.VpnKinds = c.Profiles;
        ports.Host.LoadPhonebook();
        EXPECT_EQ(VpnKindInPhonebook(ports.Host), c.Kind) << c.Profiles.size();
    }
}

} // namespace
