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
    const char* name;
    // The state page; none: the router does not answer in time.
    std::optional<std::string> page;
    std::set<int> vpnProfiles;
    int wanType;
    bool phonebookRead;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.name;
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
    FakePorts ports;
    SessionState session;
};

TEST_P(ConnectionType, FollowsTheRouterThenThePhonebook) {
    const TypeCase& c = GetParam();
    ports.Router.StatePage = c.page;
    ports.Host.VpnKinds = c.vpnProfiles;
    session.RouterUrl = "http://192.168.0.1";
    session.WanType = WanTypeStaticIp; // the choice of an earlier visit
    ConnectionTypeStep step(ports.Wait, ports.Router, ports.Host, session);
    EXPECT_EQ(step.Run().End, StepEnd::Passed);
    EXPECT_EQ(session.WanType, c.wanType);
    EXPECT_EQ(step.Page(), c.page);
    // One read of the state page, waited for in full; the profiles only when the router cannot tell.
    EXPECT_EQ(ports.Time.Entries().front(), "0 ReadConnectionTypePage http://192.168.0.1");
    EXPECT_EQ(!ports.Time.Calls({"LoadPhonebook"}).empty(), c.phonebookRead);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionType, testing::ValuesIn(TypeCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The window closed during the read, or while the profiles were read: the step ends cancelled, and
// after a read cut short the profiles are not asked for.
TEST(ConnectionTypeCancelled, DuringTheReadOrThePhonebook) {
    const struct {
        const char* call;
        std::size_t phonebookLoads;
    } cases[] = {{"ReadConnectionTypePage", 0}, {"LoadPhonebook", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        FakePorts ports;
        SessionState session;
        ports.Router.StatePage = "var wan=-1,000;";
        ports.Host.VpnKinds = {WanTypeL2tp};
        ports.Time.CancelDuring(c.call);
        ConnectionTypeStep step(ports.Wait, ports.Router, ports.Host, session);
        EXPECT_EQ(step.Run().End, StepEnd::Cancelled);
        EXPECT_TRUE(ports.Time.Cancelled());
        EXPECT_EQ(ports.Time.Calls({"LoadPhonebook"}).size(), c.phonebookLoads);
    }
}

// The default of the "other" connection types: the PC's VPN profile, L2TP before PPTP.
TEST(VpnKindInPhonebook, PrefersL2tp) {
    const struct {
        std::set<int> profiles;
        std::optional<int> kind;
    } cases[] = {{{}, std::nullopt},
                 {{WanTypePptp}, WanTypePptp},
                 {{WanTypeL2tp}, WanTypeL2tp},
                 {{WanTypeL2tp, WanTypePptp}, WanTypeL2tp}};
    for (const auto& c : cases) {
        FakePorts ports;
        ports.Host.VpnKinds = c.profiles;
        ports.Host.LoadPhonebook();
        EXPECT_EQ(VpnKindInPhonebook(ports.Host), c.kind) << c.profiles.size();
    }
}

} // namespace
