// Internet Setting steps 1 to 3 through the real window in the simulated home network: the connection
// type the router's state page preselects, the forms of each type on the way forward and back, and the
// choices' click areas.
#include "FormsJourney.h"
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "ui/ScreenCursor.h"
#include "wizard/MainForm.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using homenet::FormsJourney;
using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;
using testsupport::TypeInto;

// --- Step 1: the preselection.

struct Detection {
    // Becomes the last part of the test's name, so it must be unique among the rows and made of
    // letters and digits.
    const char* Name;
    QStringList Scenario;
    int WanType;
    // A pointer to member, because the table is built without a form; the test applies it to the
    // form of its own run.
    QRadioButton* TMainForm::*Checked;
    // Whether the test also checks the router's log for the requests; false for the rows in which
    // the state page comes late or never.
    bool Answered;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the bytes
// of the struct.
void PrintTo(const Detection& value, std::ostream* os) {
    *os << value.Name;
}

// Runs the last click of Install Device while a timer watches the router's log and the front page,
// and changes the router's scenario in the middle of that click.
class ConnectionTypeDetection : public FormsJourney, public testing::WithParamInterface<Detection> {
protected:
    // A field whose moment the watch never saw keeps its -1, which the expectations of the test
    // then report.
    struct HandOver {
        // From the last moment the Install Device page was seen in front to the end of the click.
        qint64 Elapsed = -1;
        // The state page requests the router had received when its scenario changed; -1: it did not.
        int StateReadsBeforeTheChange = -1;
    };

    // Next on Install Device step 3: the detection, then within the same click the hand-over with the
    // connection type read. The detection reads the router's state page too: the router's scenario
    // becomes `scenario` only once it has received that read, so that the connection type read alone
    // meets it.
    HandOver ClickDetectionWithScenarioAfterItsStateRead(const QStringList& scenario) {
        // The click below returns only when the whole step is over, so everything in between is
        // observed from a timer that fires while the step waits.
        TMainForm& form = Form();
        HandOver result;
        QElapsedTimer clock;
        qint64 lastSeenBefore = -1;
        // Declared after the variables its handler captures by reference, so it is destroyed
        // before them.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            // Tried again on each tick until the router has taken the scenario, then left alone.
            // The count is the one read before the change: 1 means that only the detection's own
            // read met the old scenario.
            if (result.StateReadsBeforeTheChange < 0) {
                const int stateReads = RequestsFor(QStringLiteral("/brevant.htm"));
                if (stateReads > 0 && net_.SetRouterScenario(scenario)) {
                    result.StateReadsBeforeTheChange = stateReads;
                }
            }
            if (FrontPage(form) == form.InstallDevicePL) {
                // Overwritten on each tick while the page is in front, so the value that remains
                // marks the hand-over to within about one tick. Last seen at 4200 ms and the click
                // over at 5900 ms gives an Elapsed of 1700.
                lastSeenBefore = clock.elapsed();
            }
        });
        // No tick can come between this line and the next, as no events are processed here, so the
        // handler does not read a clock that was not started.
        watch.start();
        clock.start();
        Click(form.InstallDeviceNextBtnIB);
        if (lastSeenBefore >= 0) {
            result.Elapsed = clock.elapsed() - lastSeenBefore;
        }
        return result;
    }
};

// Each row passes the detection with the router unchanged and meets its own scenario only in the
// connection type read. The choice is checked in the session and on the form, since the two are
// held separately.
TEST_P(ConnectionTypeDetection, PreselectsTheChoiceForTheRoutersAnswer) {
    const Detection& detection = GetParam();
    TMainForm& form = Form();
    // The layout checks Dynamic IP; a step that did nothing would leave this choice.
    form.ISWANAllPLStaticRB->setChecked(true);
    // Two clicks lead to Install Device step 3, whose Next starts the detection.
    for (int i = 0; i < 2; ++i) {
        Click(form.InstallDeviceNextBtnIB);
    }
    const HandOver handOver = ClickDetectionWithScenarioAfterItsStateRead(detection.Scenario);

    // Fatal, because the checks that follow describe a page that would not be in front.
    ASSERT_EQ(FrontPage(form), form.InternetSettingPL) << "error code " << Session().ErrorCode;
    ASSERT_EQ(Session().InternetSettingStep, 1);
    EXPECT_EQ(handOver.StateReadsBeforeTheChange, 1) << "the detection did not see the router unchanged";
    // The router's state page is given its full time, whether it answers at once or never.
    EXPECT_GE(handOver.Elapsed, 1500);
    // A wide limit that catches a hand-over that is stuck, not a slow machine.
    EXPECT_LT(handOver.Elapsed, 20000);
    EXPECT_EQ(Session().WanType, detection.WanType);
    EXPECT_TRUE((form.*detection.Checked)->isChecked());
    EXPECT_TRUE(form.ISWANAllPL->isVisible());
    EXPECT_TRUE(Shows(form.ISWANAllPLBGIB, QStringLiteral("ISWAN1PL")));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
    EXPECT_TRUE(Shows(form.InternetSettingP0DescIB, QStringLiteral("ISP0MSG")));
    // No answer, a refused login or a page without a marker are not errors: no message, Next enabled.
    EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
    EXPECT_FALSE(Session().InternetSettingErrorPending);
    EXPECT_TRUE(form.InternetSettingNextBtnIB->isEnabled());
    EXPECT_FALSE(ScreenCursorBusy());

    // The second read of the state page is waited for, as it need not be in the log yet when the
    // click returns. The wait is fatal on failure, so the list of requests below is not empty when
    // its last entry is taken.
    if (detection.Answered) {
        // The login and the state page of the detection, then the connection type read.
        ASSERT_TRUE(
            testsupport::WaitUntil([this] { return RequestsFor(QStringLiteral("/brevant.htm")) == 2; }));
        const std::vector<QJsonObject> requests = RouterRequests();
        EXPECT_EQ(RequestedPaths(), (QStringList{QStringLiteral("/"), QStringLiteral("/brevant.htm"),
                                                 QStringLiteral("/brevant.htm")}));
        // Compares the request line only; the header lines after it are left open.
        EXPECT_TRUE(requests.back()
                        .value(QStringLiteral("request"))
                        .toString()
                        .startsWith(QStringLiteral("GET /brevant.htm?rc=&rf=0004 HTTP/1.0\r\n")));
    }
}

// Only an answered dynamic or pppoe mode decides the choice by itself; the other rows all expect
// PPPoE. RefusedLogin, AnswerTooLate and NoAnswer keep the mode dynamic on purpose: if the step
// used the page after all, Dynamic IP would be checked and the row would fail. Since the test
// checks Static IP beforehand, no row can pass on a choice left untouched.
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
    [](const auto& row) { return std::string(row.param.Name); });

// Adds nothing to FormsJourney; it gives the tests without parameters a suite of their own.
class ConnectionTypeStep : public FormsJourney {};

// The router says PPPoE and the user picks Static IP, so a second read on the way back would show:
// it would check PPPoE again and lengthen the list of requests.
TEST_F(ConnectionTypeStep, BackToStepOneKeepsTheUsersChoiceWithoutAskingTheRouter) {
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-mode pppoe")}));
    EnterInternetSetting();
    ASSERT_TRUE(Form().ISWANAllPLPPPoERB->isChecked());
    // Taken after the connection type read, so that any request made from here on makes the two
    // lists differ.
    const QStringList pathsOnStepOne = RequestedPaths();
    ChooseOnStepOne(Form().ISSelectStaticLbl);
    ASSERT_EQ(Session().InternetSettingStep, 2);
    Click(Form().InternetSettingBackBtnIB);
    EXPECT_EQ(Session().InternetSettingStep, 1);
    EXPECT_TRUE(Form().ISWANAllPLStaticRB->isChecked());
    EXPECT_EQ(Session().WanType, WanTypeStaticIp);
    EXPECT_EQ(RequestedPaths(), pathsOnStepOne);
}

// --- Steps 1 to 4 and back for each connection type.

struct Walk {
    const char* Name;
    TClickLabel* TMainForm::*Choice;
    TClickLabel* TMainForm::*OtherChoice; // on the list of other types; null for the first four
    int WanType;
    // The steps need not follow one another: Dynamic IP goes from 1 straight to 4, and Static IP
    // and PPPoE go from 2 to 4.
    std::vector<std::pair<int, const char*>> Forward;  // step and visible panel after each Next
    std::vector<std::pair<int, const char*>> Backward; // and after each Back from step 4
};

void PrintTo(const Walk& value, std::ostream* os) {
    *os << value.Name;
}

// Walks one connection type from step 1 to step 4 and back. The helpers fill the forms in advance
// and name the panel in view.
class ConnectionTypeWalk : public FormsJourney, public testing::WithParamInterface<Walk> {
protected:
    // Every form filled so that it passes its checks.
    void FillEveryForm() {
        // Fills the boxes of several types whichever row runs, so the walk needs no case for each
        // type. The Static IP boxes are not among them: that row expects to pass step 2 with what
        // they already hold. The texts are set, not typed, because none of these panels is in
        // front yet.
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

    // Joins the names of all visible panels, so one left open beside the right one is noticed:
    // "ISWANAllPL+ISWANStaticPL" equals no entry of the table. The result is empty when none of
    // the listed panels is visible.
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

// Records the step and the panel after each click and compares the whole lists at the end, so a
// failure shows the full path and not just the first wrong stop.
TEST_P(ConnectionTypeWalk, ShowsTheFormsOfTheTypeForwardAndBack) {
    const Walk& walk = GetParam();
    TMainForm& form = Form();
    FillEveryForm();
    EnterInternetSetting();
    Click(form.*walk.Choice);

    std::vector<std::pair<int, std::string>> seen;
    // For Pptp the first Next gives step 2 with the list of other types, where PPTP is clicked;
    // the second gives step 3 with its form, the third step 4.
    for (std::size_t i = 0; i < walk.Forward.size(); ++i) {
        Click(form.InternetSettingNextBtnIB);
        seen.emplace_back(Session().InternetSettingStep, VisiblePanel());
        // Static IP and PPPoE have a step 2 as well, but there it is their own form; a set
        // OtherChoice tells that this is the list.
        if (Session().InternetSettingStep == 2 && walk.OtherChoice != nullptr) {
            // The list of other types first offers L2TP: no VPN profile suggests another.
            EXPECT_TRUE(form.ISSelectL2TPRB->isChecked());
            EXPECT_EQ(Session().WanType, WanTypeL2tp);
            EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
            Click(form.*walk.OtherChoice);
        }
    }
    // The table holds character pointers, which would compare by address; building strings from
    // them compares the text.
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>(walk.Forward.begin(), walk.Forward.end())));
    // Step 2 had put L2TP into the session for the types on the other list, so this also shows
    // that the later choice replaced it.
    EXPECT_EQ(Session().WanType, walk.WanType);
    // The number in the picture's name runs behind the step: step 4 shows ISSTEP3MSG and step 3
    // ISSTEP2MSG, while step 1 and the list of other types on step 2 share ISSTEP1MSG.
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP3MSG")));

    seen.clear();
    for (std::size_t i = 0; i < walk.Backward.size(); ++i) {
        Click(form.InternetSettingBackBtnIB);
        seen.emplace_back(Session().InternetSettingStep, VisiblePanel());
        if (Session().InternetSettingStep == 2 && walk.OtherChoice != nullptr) {
            // On the way back the default is chosen again, whatever type step 3 showed.
            EXPECT_TRUE(form.ISSelectL2TPRB->isChecked());
            EXPECT_EQ(Session().WanType, WanTypeL2tp);
        }
        // Only the types from the other list come through step 3; the rest go back from 4 to 2 or
        // 1.
        if (Session().InternetSettingStep == 3) {
            EXPECT_EQ(Session().WanType, walk.WanType);
            EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP2MSG")));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>(walk.Backward.begin(), walk.Backward.end())));
    EXPECT_TRUE(Shows(form.InternetSettingStepMsgIB, QStringLiteral("ISSTEP1MSG")));
    EXPECT_TRUE(AllMarks().empty());
}

// Backward is Forward reversed, without step 4 and with step 1 at its end: Pptp goes 2, 3, 4 and
// returns 3, 2, 1. A row for a new panel also needs that panel in the list of VisiblePanel, or it
// would be recorded as an empty name.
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
                         [](const auto& row) { return std::string(row.param.Name); });

// --- The click areas over the choices' words, and the L2TP address mode.

TEST_F(ConnectionTypeStep, ClickingTheWordsOfAChoiceChecksItsRadioButton) {
    TMainForm& form = Form();
    EnterInternetSetting();
    // Other comes last, because the Next after the loop must open the list of other types.
    const struct {
        TClickLabel* Label;
        QRadioButton* Radio;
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
    // L2TP comes last because it is already checked when the list opens; in first place it would
    // pass even if its click did nothing.
    const struct {
        TClickLabel* Label;
        QRadioButton* Radio;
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

// Goes through the two address modes twice, so that each is chosen once by its words and once by
// its radio button.
TEST_F(ConnectionTypeStep, L2tpAddressModeFreesTheAddressBoxesOrResetsThem) {
    TMainForm& form = Form();
    EnterInternetSetting();
    ChooseOnStepOne(form.ISSelectOtherLbl);
    Click(form.ISSelectL2TPLbl);
    Click(form.InternetSettingNextBtnIB);
    ASSERT_TRUE(form.ISWANL2TPPL->isVisible());
    const QLineEdit* boxes[] = {form.ISWANL2TPIPEB, form.ISWANL2TPMaskEB, form.ISWANL2TPGatewayEB};
    // The form opens in the DHCP mode, with the boxes locked and at their neutral value.
    for (const QLineEdit* box : boxes) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("0.0.0.0"));
    }

    Click(form.ISWANL2TPStaticIPLbl);
    EXPECT_TRUE(form.ISWANL2TPStaticIPRB->isChecked());
    // Choosing the static mode only unlocks the boxes; it puts no address into them.
    for (const QLineEdit* box : boxes) {
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("0.0.0.0"));
    }
    // Without a typed address the reset below could not be told from boxes that never changed.
    TypeInto(form.ISWANL2TPIPEB, QStringLiteral("10.64.0.2"));
    TypeInto(form.ISWANL2TPMaskEB, QStringLiteral("255.255.0.0"));

    // By the radio button itself as well as by its words.
    Click(form.ISWANL2TPDHCPRB);
    EXPECT_TRUE(form.ISWANL2TPDHCPRB->isChecked());
    for (const QLineEdit* box : boxes) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(box->text(), QStringLiteral("0.0.0.0"));
    }
    Click(form.ISWANL2TPStaticIPRB);
    TypeInto(form.ISWANL2TPGatewayEB, QStringLiteral("10.64.0.1"));
    Click(form.ISWANL2TPDHCPLbl);
    EXPECT_EQ(form.ISWANL2TPGatewayEB->text(), QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(form.ISWANL2TPGatewayEB->isEnabled());
}

} // namespace
