// The PC's dial-up and VPN profiles in the Internet Setting steps, with a NetworkManager stand-in on a
// private bus, in the simulated home network: the connection type suggested when the router cannot
// tell, and the account fields filled in from a profile. Passwords are never filled and no secret is
// ever asked for.
#include "FormsJourney.h"
#include "app/SessionState.h"
#include "support/LanguageFiles.h"
#include "support/NetworkManagerMock.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using homenet::FormsJourney;
using testsupport::Click;
using testsupport::NetworkManagerMock;
using testsupport::TypeInto;

class Phonebook : public FormsJourney {
protected:
    // The stand-in holds the profiles; the wizard is started again so that it finds the service.
    void SetUp() override {
        FormsJourney::SetUp();
        networkManager_ = std::make_unique<NetworkManagerMock>();
        // A failed assertion here ends SetUp before the wizard is restarted; GoogleTest then skips
        // the test body but still runs TearDown.
        ASSERT_TRUE(networkManager_->Started()) << networkManager_->Errors().toStdString();
        StartWizard(testsupport::BinFolder());
    }
    void TearDown() override {
        if (networkManager_) {
            EXPECT_EQ(networkManager_->SecretRequests(), 0);
        }
        FormsJourney::TearDown();
        networkManager_.reset();
    }
    NetworkManagerMock& Profiles() { return *networkManager_; }

    std::unique_ptr<NetworkManagerMock> networkManager_;
};

// One row of the suggestion test. The radio buttons are pointers to members because the rows are
// built before a test has a form; the test applies them to its own form.
struct VpnSuggestion {
    const char* Name;
    std::function<void(NetworkManagerMock&)> Profiles;
    int WanType;
    QRadioButton* TMainForm::*Checked;
    QRadioButton* TMainForm::*OtherChecked; // on the list of other types; null for PPPoE
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type. Without it, a failing row would be shown as raw bytes.
void PrintTo(const VpnSuggestion& value, std::ostream* os) {
    *os << value.Name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from Phonebook.
class UnrecognisedConnection : public Phonebook, public testing::WithParamInterface<VpnSuggestion> {};

TEST_P(UnrecognisedConnection, VpnProfilesSuggestTheType) {
    const VpnSuggestion& suggestion = GetParam();
    TMainForm& form = Form();
    suggestion.Profiles(Profiles());
    const QString settings = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
    const int listingsBefore = Profiles().CallCount(settings, QStringLiteral("ListConnections"));
    // Appends the profile's suffix to the settings path, so "/0" counts GetSettings on
    // /org/freedesktop/NetworkManager/Settings/0.
    const auto readsOf = [this, &settings](const char* profile) {
        return Profiles().CallCount(settings + QLatin1StringView(profile), QStringLiteral("GetSettings"));
    };
    // Two counters are enough because no row adds more than two profiles. A row that adds three
    // would need a further one here and in the checks below.
    const std::array<int, 2> readsBefore{readsOf("/0"), readsOf("/1")};
    // The router's answer must be set before the step is entered, since the suggestion is checked
    // right after entering.
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-mode unknown")}));
    EnterInternetSetting();
    EXPECT_EQ(Session().WanType, suggestion.WanType);
    EXPECT_TRUE((form.*suggestion.Checked)->isChecked());
    // The step read the profiles once: one listing and each profile's settings once, whatever it
    // looked up in them.
    EXPECT_EQ(Profiles().CallCount(settings, QStringLiteral("ListConnections")), listingsBefore + 1);
    // At most one read, not exactly one: a row with one profile or none leaves a path without any
    // read.
    EXPECT_LE(readsOf("/0"), readsBefore[0] + 1);
    EXPECT_LE(readsOf("/1"), readsBefore[1] + 1);

    // Next is pressed without choosing a type, so step 2 shows where the suggestion alone leads.
    // For PPTP and L2TP that is the list of other types with the right entry already checked; for
    // PPPoE it is the account form.
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    if (suggestion.OtherChecked != nullptr) {
        EXPECT_TRUE(form.ISWANOtherPL->isVisible());
        EXPECT_TRUE((form.*suggestion.OtherChecked)->isChecked());
        EXPECT_EQ(Session().WanType, suggestion.WanType);
    } else {
        EXPECT_TRUE(form.ISWANPPPoEPL->isVisible());
    }
}

// The last argument turns each row's Name into the end of its test name, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Profiles, UnrecognisedConnection,
    testing::Values(
        VpnSuggestion{"Pptp",
                      [](NetworkManagerMock& nm) {
                          nm.AddConnection(NetworkManagerMock::PptpProfile(
                              QStringLiteral("Work"), QStringLiteral("10.9.9.9"), QStringLiteral("bob")));
                      },
                      WanTypePptp, &TMainForm::ISWANAllPLOtherRB, &TMainForm::ISSelectPPTPRB},
        VpnSuggestion{"L2tp",
                      [](NetworkManagerMock& nm) {
                          nm.AddConnection(NetworkManagerMock::L2tpProfile(QStringLiteral("Office"),
                                                                           QStringLiteral("vpn.example"),
                                                                           QStringLiteral("carol")));
                      },
                      WanTypeL2tp, &TMainForm::ISWANAllPLOtherRB, &TMainForm::ISSelectL2TPRB},
        // L2TP is looked for first, wherever it stands in the list.
        VpnSuggestion{"PptpThenL2tp",
                      [](NetworkManagerMock& nm) {
                          // PPTP is added first on purpose: taking the first VPN profile in the
                          // list would give PPTP, while the row expects L2TP.
                          nm.AddConnection(NetworkManagerMock::PptpProfile(
                              QStringLiteral("Work"), QStringLiteral("10.9.9.9"), QStringLiteral("bob")));
                          nm.AddConnection(NetworkManagerMock::L2tpProfile(QStringLiteral("Office"),
                                                                           QStringLiteral("vpn.example"),
                                                                           QStringLiteral("carol")));
                      },
                      WanTypeL2tp, &TMainForm::ISWANAllPLOtherRB, &TMainForm::ISSelectL2TPRB},
        VpnSuggestion{"PppoeOnly",
                      [](NetworkManagerMock& nm) {
                          // This row expects the same result as the one without profiles, so a
                          // PPPoE profile does not change the suggestion.
                          nm.AddConnection(NetworkManagerMock::PppoeProfile(
                              QStringLiteral("DSL"), QStringLiteral("alice@isp"), QStringLiteral("ISP-A")));
                      },
                      WanTypePppoe, &TMainForm::ISWANAllPLPPPoERB, nullptr},
        VpnSuggestion{"NoProfiles", [](NetworkManagerMock&) {}, WanTypePppoe, &TMainForm::ISWANAllPLPPPoERB,
                      nullptr}),
    [](const auto& row) { return std::string(row.param.Name); });

// A router that tells the type itself is believed, whatever the profiles say.
TEST_F(Phonebook, RoutersOwnAnswerOutweighsTheProfiles) {
    // With an unknown WAN mode this same profile leads to L2TP, as the L2tp row above shows, so a
    // dynamic result can only come from the router's answer.
    Profiles().AddConnection(NetworkManagerMock::L2tpProfile(
        QStringLiteral("Office"), QStringLiteral("vpn.example"), QStringLiteral("carol")));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-mode dynamic")}));
    EnterInternetSetting();
    EXPECT_EQ(Session().WanType, WanTypeDynamicIp);
    EXPECT_TRUE(Form().ISWANAllPLDynamicRB->isChecked());
}

TEST_F(Phonebook, PppoeFormIsFilledFromTheProfileEachTimeItShows) {
    TMainForm& form = Form();
    // The PPTP profile comes first, so the form must pick its profile by type; taking the first
    // one would show bob instead of alice@isp.
    Profiles().AddConnection(NetworkManagerMock::PptpProfile(
        QStringLiteral("Work"), QStringLiteral("10.9.9.9"), QStringLiteral("bob")));
    Profiles().AddConnection(NetworkManagerMock::PppoeProfile(
        QStringLiteral("DSL"), QStringLiteral("alice@isp"), QStringLiteral("ISP-A")));
    EnterInternetSetting();
    ChooseOnStepOne(form.ISSelectPPPoELbl);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    EXPECT_EQ(form.PPPoEUsernameEB->text(), QStringLiteral("alice@isp"));
    EXPECT_EQ(form.ISWANPPPoEServiceEB->text(), QStringLiteral("ISP-A"));
    EXPECT_TRUE(form.PPPoEPasswordEB->text().isEmpty());

    // All three fields get texts that differ from the profile, so the checks after Back can tell a
    // refill from text that was simply left in place.
    TypeInto(form.PPPoEUsernameEB, QStringLiteral("changed"));
    TypeInto(form.ISWANPPPoEServiceEB, QStringLiteral("other"));
    TypeInto(form.PPPoEPasswordEB, QStringLiteral("typed"));
    Click(form.InternetSettingNextBtnIB);
    // PPPoE goes from step 2 straight to step 4, and Back returns to step 2.
    ASSERT_EQ(Session().InternetSettingStep, 4);
    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    // Showing the form again overwrites the user name and service with the profile's values, while
    // the typed password stays because filling does not touch it.
    EXPECT_EQ(form.PPPoEUsernameEB->text(), QStringLiteral("alice@isp"));
    EXPECT_EQ(form.ISWANPPPoEServiceEB->text(), QStringLiteral("ISP-A"));
    EXPECT_EQ(form.PPPoEPasswordEB->text(), QStringLiteral("typed"));
}

TEST_F(Phonebook, WithoutAPppoeProfileTheFormKeepsWhatWasTyped) {
    TMainForm& form = Form();
    // An L2TP profile is present but must not be used here: its user carol may not replace the
    // typed name.
    Profiles().AddConnection(NetworkManagerMock::L2tpProfile(
        QStringLiteral("Office"), QStringLiteral("vpn.example"), QStringLiteral("carol")));
    // The text is set before the steps are entered, so it is already in the field when the form
    // first shows.
    form.PPPoEUsernameEB->setText(QStringLiteral("mine"));
    EnterInternetSetting();
    ChooseOnStepOne(form.ISSelectPPPoELbl);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    EXPECT_EQ(form.PPPoEUsernameEB->text(), QStringLiteral("mine"));
    EXPECT_TRUE(form.ISWANPPPoEServiceEB->text().isEmpty());
}

// One row of the account form test, again with pointers to members. ExpectedServer is compared
// only when Server is set.
struct VpnForm {
    const char* Name;
    TClickLabel* TMainForm::*Choice;
    QLineEdit* TMainForm::*Account;
    QLineEdit* TMainForm::*Password;
    QString ExpectedAccount;
    QLineEdit* TMainForm::*Server; // null: the form takes no server from the profile
    QString ExpectedServer;
};

void PrintTo(const VpnForm& value, std::ostream* os) {
    *os << value.Name;
}

class VpnPrefill : public Phonebook, public testing::WithParamInterface<VpnForm> {};

TEST_P(VpnPrefill, AccountIsFilledOnTheWayForwardOnly) {
    const VpnForm& vpn = GetParam();
    TMainForm& form = Form();
    // Both profiles are present in both rows, so each form must find the one of its own type: bob
    // for PPTP, carol for L2TP.
    Profiles().AddConnection(NetworkManagerMock::PptpProfile(
        QStringLiteral("Work"), QStringLiteral("10.9.9.9"), QStringLiteral("bob")));
    Profiles().AddConnection(NetworkManagerMock::L2tpProfile(
        QStringLiteral("Office"), QStringLiteral("vpn.example"), QStringLiteral("carol")));
    EnterInternetSetting();
    // The way to a VPN form is one step longer than to the PPPoE form: Other on step 1, the type
    // on step 2, the account on step 3.
    ChooseOnStepOne(form.ISSelectOtherLbl);
    Click(form.*vpn.Choice);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 3);
    EXPECT_EQ((form.*vpn.Account)->text(), vpn.ExpectedAccount);
    EXPECT_TRUE((form.*vpn.Password)->text().isEmpty());
    if (vpn.Server != nullptr) {
        EXPECT_EQ((form.*vpn.Server)->text(), vpn.ExpectedServer);
    }

    // Back from step 4 shows the form as the user left it.
    TypeInto(form.*vpn.Account, QStringLiteral("changed"));
    TypeInto(form.*vpn.Password, QStringLiteral("typed"));
    Click(form.InternetSettingNextBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 4);
    Click(form.InternetSettingBackBtnIB);
    ASSERT_EQ(Session().InternetSettingStep, 3);
    // Unlike the PPPoE form, which is filled again on the way back, this one keeps the changed
    // account; only moving forward from step 2 fills it.
    EXPECT_EQ((form.*vpn.Account)->text(), QStringLiteral("changed"));
    EXPECT_EQ((form.*vpn.Password)->text(), QStringLiteral("typed"));
}

INSTANTIATE_TEST_SUITE_P(
    VpnForms, VpnPrefill,
    testing::Values(VpnForm{"Pptp", &TMainForm::ISSelectPPTPLbl, &TMainForm::ISWANPPTPAccountEB,
                            &TMainForm::ISWANPPTPPasswordEB, QStringLiteral("bob"), nullptr, QString()},
                    VpnForm{"L2tp", &TMainForm::ISSelectL2TPLbl, &TMainForm::ISWANL2TPAccountEB,
                            &TMainForm::ISWANL2TPPasswordEB, QStringLiteral("carol"),
                            &TMainForm::ISWANL2TPServerIPEB, QStringLiteral("vpn.example")}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
