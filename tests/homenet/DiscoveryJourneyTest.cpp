// Another host on the PC's network that answers the discovery: through the real window, the wizard
// logs in to the router only, and the other host receives no request at all.
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "support/WindowDriver.h"
#include "wizard/MainForm.h"

#include <QJsonObject>
#include <ostream>

namespace {

using homenet::Namespace;

struct LanHostCase {
    const char* Name;
    // The other host's address, in pc's subnet or outside it.
    const char* LanHost;
    // pc's address comes from the DHCP server, the gateway with it.
    bool Leased;

    friend void PrintTo(const LanHostCase& row, std::ostream* out) { *out << row.Name; }
};

class LanHostJourney : public homenet::WizardJourney {
protected:
    std::vector<QJsonObject> LanHostRequests() const {
        std::vector<QJsonObject> requests;
        for (QJsonObject& entry : net_.LanHostLogEntries()) {
            if (!entry.value(QStringLiteral("udp")).toBool()) {
                requests.push_back(std::move(entry));
            }
        }
        return requests;
    }

    bool LanHostAnsweredTheQuery() const {
        for (const QJsonObject& entry : net_.LanHostLogEntries()) {
            if (entry.value(QStringLiteral("payload")).toString() == QStringLiteral("QD") &&
                entry.value(QStringLiteral("answered")).toBool()) {
                return true;
            }
        }
        return false;
    }
};

class AnotherHostAnswers : public LanHostJourney, public testing::WithParamInterface<LanHostCase> {};

// The other host answers at once, the router only after 500 ms: the router is the gateway and its
// answer wins; an answer from outside the subnet does not count, nor does it end the wait.
TEST_P(AnotherHostAnswers, TheWizardLogsInToTheRouterOnly) {
    const LanHostCase& c = GetParam();
    if (c.Leased) {
        ASSERT_TRUE(LeaseAddressFromDhcp());
        ASSERT_TRUE(net_.SetDefaultRoute(Namespace::Pc, net_.PcInterface(), net_.RouterAddress()));
    }
    // It would accept the login: only its answer to the discovery stands between it and the password.
    ASSERT_TRUE(net_.StartLanHost(QString::fromLatin1(c.LanHost)));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault udp-delay=500")}));

    EnterInternetSetting();
    EXPECT_EQ(Session().RouterUrl, "http://192.168.0.1");
    EXPECT_EQ(DottedQuadText(Session().RouterAddress), "192.168.0.1");
    if (c.Leased) {
        EXPECT_NE(DottedQuadText(Session().PcAddress), "192.168.0.100") << "the address was not leased";
    }
    EXPECT_EQ(RequestedPaths().mid(0, 2), (QStringList{QStringLiteral("/"), QStringLiteral("/brevant.htm")}));
    EXPECT_TRUE(LanHostAnsweredTheQuery()) << "the other host never answered: the case shows nothing";
    EXPECT_TRUE(LanHostRequests().empty()) << "the other host received a request";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, AnotherHostAnswers,
    testing::Values(LanHostCase{"InTheSubnetWithALeasedAddress", "192.168.0.50/24", true},
                    LanHostCase{"InTheSubnetWithTheFixedAddress", "192.168.0.50/24", false},
                    LanHostCase{"OutsideTheSubnet", "192.168.1.50/24", false}),
    [](const testing::TestParamInfo<LanHostCase>& row) { return std::string(row.param.Name); });

// Without any answer from the PC's subnet, an answer from outside it is no router.
TEST_F(LanHostJourney, AnAnswerFromOutsideTheSubnetAloneFindsNoRouter) {
    ASSERT_TRUE(net_.StartLanHost(QStringLiteral("192.168.1.50/24")));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("fault udp-silent")}));
    RunDetection();
    EXPECT_EQ(Session().ErrorCode, ErrorId::NoAddress);
    EXPECT_TRUE(MessageShown("ERRIDLAN"));
    EXPECT_TRUE(LanHostAnsweredTheQuery());
    EXPECT_TRUE(LanHostRequests().empty());
    EXPECT_TRUE(RequestedPaths().isEmpty());
}

} // namespace
