// Internet Setting steps 1 to 3 through the real window: the connection type the router's state page
// preselects, the forms of each type on the way forward and back, and the choices' click areas.
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "gui/FormsFixture.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "ui/ScreenCursor.h"
#include "wizard/MainForm.h"
#include "wizard/StateMarker.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using formstest::FormsTest;
using testsupport::Click;
using testsupport::Shows;

// --- The order of the state page's markers.

TEST(StateMarkerOrder, TheFirstMarkerInTheSearchOrderDecides) {
    using namespace std::string_literals;
    // The rows place competing markers on one page to show that rank decides and position does
    // not: in the second row "2,000" comes first, yet "-1,000" wins, and in the third "2,000"
    // beats an earlier "1,000". Since "-1,000" also contains "1,000", a search that tried "1,000"
    // first would report Dynamic IP for the first row.
    const struct {
        // Held as std::string, not as a C string, so that the rows with the s suffix keep the
        // bytes after their NUL and really put a marker behind it.
        std::string page;
        StateMarker marker;
    } cases[] = {
        {"var wan_state=\"-1,000\";", StateMarker::Unrecognised},
        {"var wan_state=\"2,000\"; -1,000", StateMarker::Unrecognised},
        {"var wan_state=\"1,000\"; 2,000", StateMarker::Pppoe},
        {"var wan_state=\"1,000\";", StateMarker::DynamicIp},
        {"var wan_state=\",0000\";", StateMarker::None},
        {"", StateMarker::None},
        {"1,00", StateMarker::None},
        // The answer is the router's text up to its first NUL byte.
        {"status\0-1,000"s, StateMarker::None},
        {"1,000\0-1,000"s, StateMarker::DynamicIp},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindStateMarker(c.page), c.marker) << c.page;
    }
}

// --- Step 1: the preselection.

struct Detection {
    // Also becomes the suffix of the generated test's name, so it has to be unique in the table
    // and made of letters, digits or underscores.
    const char* name;
    QStringList scenario;
    int wanType;
    // A member pointer, because the table is built before there is a window; the test applies it
    // to the form of its own run.
    QRadioButton* TMainForm::*checked;
    // False for the two rows whose page comes too late or never; for them the checks on the
    // recorded request are skipped.
    bool answered;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name on a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const Detection& value, std::ostream* os) {
    *os << value.name;
}

// The fixture already brings GoogleTest's test class with it, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second test base.
class ConnectionTypeDetection : public FormsTest, public testing::WithParamInterface<Detection> {};

TEST_P(ConnectionTypeDetection, PreselectsTheChoiceForTheRoutersAnswer) {
    const Detection& detection = GetParam();
    TMainForm& form = Form();
    // Has to precede the clicks, because the fourth Next already asks the router for its state
    // page.
    router_->SetScenario(detection.scenario);
    // The layout checks Dynamic IP; a step that did nothing would leave this choice.
    form.ISWANAllPLStaticRB->setChecked(true);
    // The same four clicks as in EnterInternetSetting, written out here so that the clock covers
    // the last one alone.
    for (int i = 0; i < 3; ++i) {
        Click(form.InstallDeviceNextBtnIB);
    }
    QElapsedTimer clock;
    clock.start();
    Click(form.InstallDeviceNextBtnIB);
    // Read as soon as Click returns, so the lower bound below also requires that the detection is
    // over by then and is not left running behind the new page.
    const qint64 elapsed = clock.elapsed();

    ASSERT_EQ(Session().InternetSettingStep, 1);
    // The router's state page is given its full time, whether it answers at once or never.
    EXPECT_GE(elapsed, 1500);
    // The upper bound matters for the row whose router hangs: the wait has to end by itself and
    // still lead to step 1.
    EXPECT_LT(elapsed, 20000);
    // The session's type and the checked radio button are two separate states that later steps and
    // the user go by, so both have to follow the detection.
    EXPECT_EQ(Session().WanType, detection.wanType);
    EXPECT_TRUE((form.*detection.checked)->isChecked());
    EXPECT_TRUE(form.ISWANAllPL->isVisible());
    EXPECT_TRUE(Shows(form.ISWANAllPLBGIB, QStringLiteral("ISWAN1PL")));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
    EXPECT_TRUE(Shows(form.InternetSettingP0DescIB, QStringLiteral("ISP0MSG")));
    // No answer, a refused login or a page without a marker are not errors: no message, Next enabled.
    EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
    EXPECT_FALSE(Session().InternetSettingErrorPending);
    EXPECT_TRUE(form.InternetSettingNextBtnIB->isEnabled());
    EXPECT_FALSE(ScreenCursorBusy());

    if (detection.answered) {
        // The simulator's record is polled, not read once, so the test does not depend on the
        // entry being there the moment the page changes.
        ASSERT_TRUE(
            testsupport::WaitUntil([this] { return RequestsFor(QStringLiteral("/brevant.htm")) > 0; }));
        const std::vector<QJsonObject> requests = router_->Requests();
        // Exactly one request means that the detection neither retried nor fetched another page.
        // The assertion also guards the access to the first element below.
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_TRUE(requests[0]
                        .value(QStringLiteral("request"))
                        .toString()
                        .startsWith(QStringLiteral("GET /brevant.htm?rc=&rf=0004 HTTP/1.0\r\n")));
    }
}

// Two rows have a marker that names a type; the other five have to fall back to PPPoE. The faulty
// rows keep "wan-mode dynamic" on purpose: had the wizard used that page after all, it would show
// as Dynamic IP and not be mistaken for the fallback.
INSTANTIATE_TEST_SUITE_P(
    StateMarkers, ConnectionTypeDetection,
    testing::Values(
        Detection{"Dynamic",
                  {QStringLiteral("wan-mode dynamic")},
                  WanTypeDynamicIp,
                  &TMainForm::ISWANAllPLDynamicRB,
                  true},
        Detection{
            "Pppoe", {QStringLiteral("wan-mode pppoe")}, WanTypePppoe, &TMainForm::ISWANAllPLPPPoERB, true},
        // Without NetworkManager there are no VPN profiles to go by.
        Detection{"Unrecognised",
                  {QStringLiteral("wan-mode unknown")},
                  WanTypePppoe,
                  &TMainForm::ISWANAllPLPPPoERB,
                  true},
        Detection{"CableDown",
                  {QStringLiteral("wan-mode down")},
                  WanTypePppoe,
                  &TMainForm::ISWANAllPLPPPoERB,
                  true},
        Detection{"RefusedLogin",
                  {QStringLiteral("wan-mode dynamic"), QStringLiteral("fault unauthorized")},
                  WanTypePppoe,
                  &TMainForm::ISWANAllPLPPPoERB,
                  true},
        Detection{"AnswerTooLate",
                  {QStringLiteral("wan-mode dynamic"), QStringLiteral("fault delay=2500 @/brevant.htm")},
                  WanTypePppoe,
                  &TMainForm::ISWANAllPLPPPoERB,
                  false},
        Detection{"NoAnswer",
                  {QStringLiteral("wan-mode dynamic"), QStringLiteral("fault hang")},
                  WanTypePppoe,
                  &TMainForm::ISWANAllPLPPPoERB,
                  false}),
    [](const auto& row) { return std::string(row.param.name); });

// The router reports PPPoE while the user picks Static IP, so a repeated detection on the way back
// would show twice: the wrong radio button would be checked, and the count of state page requests
// would be 2 instead of the 1 made on entering.
TEST_F(FormsTest, BackToStepOneKeepsTheUsersChoiceWithoutAskingTheRouter) {
    router_->SetScenario({QStringLiteral("wan-mode pppoe")});
    EnterInternetSetting();
    ChooseOnStepOne(Form().ISSelectStaticLbl);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    Click(Form().InternetSettingBackBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_TRUE(Form().ISWANAllPLStaticRB->isChecked());
    EXPECT_EQ(Session().WanType, WanTypeStaticIp);
    EXPECT_EQ(RequestsFor(QStringLiteral("/brevant.htm")), 1);
}

// --- Steps 1 to 4 and back for each connection type.

struct Walk {
    const char* name;
    TClickLabel* TMainForm::*choice;
    // When set, step 2 is the list of other types and this label is clicked there before the next
    // Next.
    TClickLabel* TMainForm::*otherChoice; // on the list of other types; null for the first four
    // The type the session has to hold once step 4 is reached, and again at step 3 on the way
    // back.
    int wanType;
    // The length sets the number of clicks as well: one Next per entry. Dynamic IP has a single
    // entry because it goes from step 1 straight to 4, while Static IP and PPPoE skip step 3.
    std::vector<std::pair<int, const char*>> forward;  // step and visible panel after each Next
    std::vector<std::pair<int, const char*>> backward; // and after each Back from step 4
};

void PrintTo(const Walk& value, std::ostream* os) {
    *os << value.name;
}

class ConnectionTypeWalk : public FormsTest, public testing::WithParamInterface<Walk> {
protected:
    // Every form filled so that it passes its checks.
    void FillEveryForm() {
        // All forms are filled whatever the row's type, so one routine serves the whole table.
        // Boxes not set here, such as the addresses of the Static IP form, keep their initial
        // text, and the walks rely on that text passing the checks.
        TMainForm& form = Form();
        for (QLineEdit* box : {form.PPPoEUsernameEB, form.ISWANPPTPAccountEB, form.ISWANL2TPAccountEB,
                               form.ISWANBigPondAccountEB, form.ISWANTeliaUsernameEB}) {
            box->setText(QStringLiteral("someone"));
        }
        for (QLineEdit* box : {form.PPPoEPasswordEB, form.ISWANPPTPPasswordEB, form.ISWANL2TPPasswordEB,
                               form.ISWANBigPondPasswordEB, form.ISWANTeliaPasswordEB}) {
            box->setText(QStringLiteral("pass"));
        }
        form.ISWANL2TPServerIPEB->setText(QStringLiteral("l2tp.example"));
    }

    // Joins the names of all visible step panels with "+". Two panels shown at once would give
    // "ISWANAllPL+ISWANStaticPL" and none an empty string, so either fault fails the comparison
    // with the single expected name.
    std::string VisiblePanel() {
        TMainForm& form = Form();
        std::string visible;
        for (QWidget* panel :
             {form.ISWANAllPL, form.ISWANStaticPL, form.ISWANPPPoEPL, form.ISWANOtherPL, form.ISWANPPTPPL,
              form.ISWANL2TPPL, form.ISWANBigPondPL, form.ISWANTeliaPL, form.ISWLANPL}) {
            if (panel->isVisible()) {
                visible += (visible.empty() ? "" : "+") + panel->objectName().toStdString();
            }
        }
        return visible;
    }
};

TEST_P(ConnectionTypeWalk, ShowsTheFormsOfTheTypeForwardAndBack) {
    const Walk& walk = GetParam();
    TMainForm& form = Form();
    FillEveryForm();
    EnterInternetSetting();
    // The choice is clicked without ChooseOnStepOne, which would also click Next; here the first
    // Next belongs to the loop, so that its step is recorded.
    Click(form.*walk.choice);

    // Steps are collected and compared as a whole afterwards, so a failure prints the complete
    // path taken and not just the first wrong step.
    std::vector<std::pair<int, std::string>> seen;
    for (std::size_t i = 0; i < walk.forward.size(); ++i) {
        Click(form.InternetSettingNextBtnIB);
        seen.emplace_back(Session().InternetSettingStep, VisiblePanel());
        // This runs between two Nexts, since the type clicked on the list decides where the
        // following Next leads. For Telia the first Next opens the list at step 2, Telia is
        // clicked here, the second Next shows its form at step 3 and the third reaches step 4.
        if (Session().InternetSettingStep == 2 && walk.otherChoice != nullptr) {
            // The list of other types first offers L2TP: no VPN profile suggests another.
            EXPECT_TRUE(form.ISSelectL2TPRB->isChecked());
            EXPECT_EQ(Session().WanType, WanTypeL2tp);
            EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
            Click(form.*walk.otherChoice);
        }
    }
    // Building the expected vector from the range turns each const char* into a std::string, so
    // names are compared by their text and not by address.
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>(walk.forward.begin(), walk.forward.end())));
    EXPECT_EQ(Session().WanType, walk.wanType);
    // The picture's number is not the step's number: step 1 and the list of other types show
    // ISSTEP1MSG, step 3 shows ISSTEP2MSG and step 4 shows ISSTEP3MSG.
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP3MSG")));

    seen.clear();
    for (std::size_t i = 0; i < walk.backward.size(); ++i) {
        Click(form.InternetSettingBackBtnIB);
        seen.emplace_back(Session().InternetSettingStep, VisiblePanel());
        if (Session().InternetSettingStep == 2 && walk.otherChoice != nullptr) {
            // On the way back the default is chosen again, whatever type step 3 showed.
            EXPECT_TRUE(form.ISSelectL2TPRB->isChecked());
            EXPECT_EQ(Session().WanType, WanTypeL2tp);
        }
        // Reached by the four types from the list alone. The type must still be the walk's own
        // here; it changes to L2TP with the next Back, when the list opens again.
        if (Session().InternetSettingStep == 3) {
            EXPECT_EQ(Session().WanType, walk.wanType);
            EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP2MSG")));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>(walk.backward.begin(), walk.backward.end())));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
    // The forms passed on the way, so no field may have been marked, on hidden panels either.
    EXPECT_TRUE(AllMarks().empty());
}

// Each backward path is the forward one reversed, without step 4 and with step 1 at its end.
INSTANTIATE_TEST_SUITE_P(ConnectionTypes, ConnectionTypeWalk,
                         testing::Values(Walk{"DynamicIp",
                                              &TMainForm::ISSelectDynamicLbl,
                                              nullptr,
                                              WanTypeDynamicIp,
                                              {{4, "ISWLANPL"}},
                                              {{1, "ISWANAllPL"}}},
                                         Walk{"StaticIp",
                                              &TMainForm::ISSelectStaticLbl,
                                              nullptr,
                                              WanTypeStaticIp,
                                              {{2, "ISWANStaticPL"}, {4, "ISWLANPL"}},
                                              {{2, "ISWANStaticPL"}, {1, "ISWANAllPL"}}},
                                         Walk{"Pppoe",
                                              &TMainForm::ISSelectPPPoELbl,
                                              nullptr,
                                              WanTypePppoe,
                                              {{2, "ISWANPPPoEPL"}, {4, "ISWLANPL"}},
                                              {{2, "ISWANPPPoEPL"}, {1, "ISWANAllPL"}}},
                                         Walk{"Pptp",
                                              &TMainForm::ISSelectOtherLbl,
                                              &TMainForm::ISSelectPPTPLbl,
                                              WanTypePptp,
                                              {{2, "ISWANOtherPL"}, {3, "ISWANPPTPPL"}, {4, "ISWLANPL"}},
                                              {{3, "ISWANPPTPPL"}, {2, "ISWANOtherPL"}, {1, "ISWANAllPL"}}},
                                         Walk{"L2tp",
                                              &TMainForm::ISSelectOtherLbl,
                                              &TMainForm::ISSelectL2TPLbl,
                                              WanTypeL2tp,
                                              {{2, "ISWANOtherPL"}, {3, "ISWANL2TPPL"}, {4, "ISWLANPL"}},
                                              {{3, "ISWANL2TPPL"}, {2, "ISWANOtherPL"}, {1, "ISWANAllPL"}}},
                                         Walk{
                                             "BigPond",
                                             &TMainForm::ISSelectOtherLbl,
                                             &TMainForm::ISSelectBigPondLbl,
                                             WanTypeBigPond,
                                             {{2, "ISWANOtherPL"}, {3, "ISWANBigPondPL"}, {4, "ISWLANPL"}},
                                             {{3, "ISWANBigPondPL"}, {2, "ISWANOtherPL"}, {1, "ISWANAllPL"}}},
                                         Walk{"Telia",
                                              &TMainForm::ISSelectOtherLbl,
                                              &TMainForm::ISSelectTeliaLbl,
                                              WanTypeTelia,
                                              {{2, "ISWANOtherPL"}, {3, "ISWANTeliaPL"}, {4, "ISWLANPL"}},
                                              {{3, "ISWANTeliaPL"}, {2, "ISWANOtherPL"}, {1, "ISWANAllPL"}}}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- The click areas over the choices' words, and the L2TP address mode.

TEST_F(FormsTest, ClickingTheWordsOfAChoiceChecksItsRadioButton) {
    TMainForm& form = Form();
    EnterInternetSetting();
    // The order matters: "other" comes last, so that it is still chosen when Next is clicked below
    // and opens the list of other types.
    const struct {
        TClickLabel* label;
        QRadioButton* radio;
    } allTypes[] = {
        {form.ISSelectStaticLbl, form.ISWANAllPLStaticRB},
        {form.ISSelectDynamicLbl, form.ISWANAllPLDynamicRB},
        {form.ISSelectPPPoELbl, form.ISWANAllPLPPPoERB},
        {form.ISSelectOtherLbl, form.ISWANAllPLOtherRB},
    };
    for (const auto& [label, radio] : allTypes) {
        Click(label);
        EXPECT_TRUE(radio->isChecked()) << label->objectName().toStdString();
    }

    Click(form.InternetSettingNextBtnIB);
    ASSERT_TRUE(form.ISWANOtherPL->isVisible());
    // L2TP comes last because the list opens with it checked; clicked first, its label would pass
    // without doing anything.
    const struct {
        TClickLabel* label;
        QRadioButton* radio;
    } otherTypes[] = {
        {form.ISSelectPPTPLbl, form.ISSelectPPTPRB},
        {form.ISSelectBigPondLbl, form.ISSelectBigPondRB},
        {form.ISSelectTeliaLbl, form.ISSelectTeliaRB},
        {form.ISSelectL2TPLbl, form.ISSelectL2TPRB},
    };
    for (const auto& [label, radio] : otherTypes) {
        Click(label);
        EXPECT_TRUE(radio->isChecked()) << label->objectName().toStdString();
    }
}

TEST_F(FormsTest, L2tpAddressModeFreesTheAddressBoxesOrResetsThem) {
    TMainForm& form = Form();
    EnterInternetSetting();
    ChooseOnStepOne(form.ISSelectOtherLbl);
    Click(form.ISSelectL2TPLbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_TRUE(form.ISWANL2TPPL->isVisible());
    // The boxes are looped over in each mode, since all three have to change together.
    const QLineEdit* boxes[] = {form.ISWANL2TPIPEB, form.ISWANL2TPMaskEB, form.ISWANL2TPGatewayEB};
    for (const QLineEdit* box : boxes) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("0.0.0.0"));
    }

    Click(form.ISWANL2TPStaticIPLbl);
    EXPECT_TRUE(form.ISWANL2TPStaticIPRB->isChecked());
    for (const QLineEdit* box : boxes) {
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("0.0.0.0"));
    }
    // Typed with key events, which a disabled box would ignore, so this also shows that the boxes
    // really accept input now.
    Type(form.ISWANL2TPIPEB, QStringLiteral("10.64.0.2"));
    Type(form.ISWANL2TPMaskEB, QStringLiteral("255.255.0.0"));

    // By the radio button itself as well as by its words.
    Click(form.ISWANL2TPDHCPRB);
    EXPECT_TRUE(form.ISWANL2TPDHCPRB->isChecked());
    for (const QLineEdit* box : boxes) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("0.0.0.0"));
    }
    Click(form.ISWANL2TPStaticIPRB);
    Type(form.ISWANL2TPGatewayEB, QStringLiteral("10.64.0.1"));
    Click(form.ISWANL2TPDHCPLbl);
    EXPECT_EQ(form.ISWANL2TPGatewayEB->text(), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(form.ISWANL2TPGatewayEB->isEnabled());
}

} // namespace
