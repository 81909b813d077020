// The closing page's QR code through the real window in the simulated home network: after the router
// took the wireless settings, the window shows the network as the code phones scan, read back from a
// screenshot of the window with zbarimg; after Back from the closing page no code is shown. Beside the
// code, the note on where the router stands: behind another router, or on an address its provider
// shares.
#include "QtPrinters.h"
#include "WizardJourney.h"
#include "app/MessageCapture.h"
#include "app/ProgramSettings.h"
#include "app/SessionState.h"
#include "resources/LanguageRows.h"
#include "support/LanguageFiles.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;

// A name and keys with every character the code's text escapes: \ ; , : "
constexpr const char* SpecialName = R"(Home \ ; , : " Net)";

struct JoinCodeCase {
    const char* Name;
    int Security; // 0 none, 1 WEP, 2 WPA-PSK
    const char* Key;
    const char* Expected;
};

void PrintTo(const JoinCodeCase& c, std::ostream* out) {
    *out << c.Name;
}

// The closing page through the real window, read as phones read it.
class ClosingPage : public homenet::WizardJourney {
protected:
    // What zbarimg reads from a screenshot of the window: the text of the code it finds, empty when it
    // finds none, nothing when it could not read the picture at all.
    std::optional<QByteArray> DecodeWindow() {
        const QString path = folder_.filePath(QStringLiteral("window.png"));
        if (!Form().grab().toImage().save(path)) {
            return std::nullopt;
        }
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
        if (!zbar.waitForFinished(30000) || zbar.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        constexpr int noCodeFound = 4;
        if (zbar.exitCode() == noCodeFound) {
            return QByteArray();
        }
        if (zbar.exitCode() != 0) {
            return std::nullopt;
        }
        QByteArray text = zbar.readAllStandardOutput();
        if (text.endsWith('\n')) {
            text.chop(1);
        }
        return text;
    }

    QTemporaryDir folder_;
};

class JoinCodeJourney : public ClosingPage, public testing::WithParamInterface<JoinCodeCase> {};

TEST_P(JoinCodeJourney, ClosingPageShowsTheNetworkSentAsQrCodeUntilBack) {
    const JoinCodeCase& c = GetParam();
    ASSERT_TRUE(folder_.isValid());
    homenet::SettingsChoice choice = DynamicIpWithoutSecurity();
    choice.Security = c.Security;
    choice.Key = c.Key;
    choice.WirelessName = SpecialName;
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(choice));
    ClickSend();

    TMainForm& form = Form();
    ASSERT_EQ(FrontPage(form), form.NetworkStatusPL);
    ASSERT_EQ(Session().NetworkStatusStep, 2) << "error code " << Session().ErrorCode;
    EXPECT_EQ(DecodeWindow(), QByteArray(c.Expected));
    EXPECT_TRUE(form.NetworkStatusJoinCodeIB->isVisible());
    EXPECT_TRUE(Shows(form.NetworkStatusJoinCaptionIB, QStringLiteral("NSP2QRMSG")));
    // A screen reader names the network, never the key.
    const QString spoken = form.NetworkStatusJoinCodeIB->accessibleName();
    EXPECT_EQ(spoken,
              QStringLiteral("QR code to join the wireless network ") + QString::fromUtf8(SpecialName));
    if (c.Security != 0) {
        EXPECT_FALSE(spoken.contains(QString::fromUtf8(c.Key))) << "the key is read aloud";
    }

    Click(form.NetworkStatusBackBtnIB);
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_EQ(DecodeWindow(), QByteArray());
    EXPECT_TRUE(form.NetworkStatusJoinCodeIB->isHidden());
    EXPECT_TRUE(form.NetworkStatusJoinCaptionIB->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Securities, JoinCodeJourney,
    testing::Values(JoinCodeCase{"WpaPsk", 2, R"(p\a;s,s:w"rd)",
                                 R"(WIFI:T:WPA;S:Home \\ \; \, \: \" Net;P:p\\a\;s\,s\:w\"rd;;)"},
                    JoinCodeCase{"Wep", 1, R"(\;,:")",
                                 R"(WIFI:T:WEP;S:Home \\ \; \, \: \" Net;P:\\\;\,\:\";;)"},
                    JoinCodeCase{"NoSecurity", 0, "", R"(WIFI:T:nopass;S:Home \\ \; \, \: \" Net;;)"}),
    [](const auto& row) { return std::string(row.param.Name); });

// Where the router stands, as the passed status check finds it on the router's network page: the
// router simulator names its own WAN address and gateway, and the internet side holds that gateway so
// that it answers the check's ping.
struct PlaceCase {
    const char* Name;
    const char* Language;
    bool Pppoe;
    const char* WanAddress; // "none": the network page names no address of its own
    const char* WanGateway;
    const char* Note; // the note's picture; nullptr: no note
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.Name;
}

LanguageRow LanguageNamed(std::string_view name) {
    for (const LanguageRow& row : LanguageRows) {
        if (row.Name == name) {
            return row;
        }
    }
    ADD_FAILURE() << "no language " << name;
    return LanguageRows[0];
}

// Whether a text holds a letter of the CJK unified ideographs.
bool HoldsCjk(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

// With --verbose, as the program takes it: the log tells the case.
class RouterPlace : public ClosingPage, public testing::WithParamInterface<PlaceCase> {
protected:
    void SetUp() override {
        capture_.emplace();
        ClosingPage::SetUp();
        ProgramSettings verbose = Settings();
        verbose.Verbose = true;
        UseProgramSettings(verbose);
    }
    void TearDown() override {
        ClosingPage::TearDown();
        UseProgramSettings(ProgramSettings{});
        capture_.reset();
    }

    // The log's line on where the router stands.
    QString PlaceLine() const {
        for (const MessageCapture::Message& line : capture_->Messages()) {
            if (line.Text.contains(QStringLiteral("where the router stands"))) {
                return line.Text;
            }
        }
        return {};
    }

    std::optional<MessageCapture> capture_;
};

TEST_P(RouterPlace, TheClosingPageTellsWhereTheRouterStandsBesideTheCode) {
    const PlaceCase& c = GetParam();
    ASSERT_TRUE(folder_.isValid());
    windows_ = WizardWindows();
    Session() = SessionState();
    Session().LanguageId = LanguageNamed(c.Language).LanguageId;
    windows_ = CreateWizardWindows({testsupport::BinFolder()});
    ASSERT_TRUE(windows_.MainForm->ShowWizard());
    ASSERT_TRUE(net_.AddAddress(homenet::Namespace::Isp, net_.IspInterface(),
                                QLatin1StringView(c.WanGateway) + QStringLiteral("/32")));
    ASSERT_TRUE(net_.SetRouterScenario({QStringLiteral("wan-address ") + QLatin1StringView(c.WanAddress),
                                        QStringLiteral("wan-gateway ") + QLatin1StringView(c.WanGateway)}));
    homenet::SettingsChoice choice = c.Pppoe ? Pppoe() : DynamicIpWithoutSecurity();
    choice.WirelessName = "Home";
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(choice));
    ClickSend();
    TMainForm& form = Form();
    ASSERT_EQ(Session().NetworkStatusStep, 2) << "error code " << Session().ErrorCode;
    ASSERT_TRUE(Shows(form.NetworkStatusStep2MsgIB, QStringLiteral("NSP2MSG")));
    const QPoint finishPlace(170, 333); // the design's

    if (c.Note == nullptr) {
        EXPECT_TRUE(form.NetworkStatusWanNoteIB->isHidden());
        EXPECT_EQ(form.NetworkStatusStep2ImgIB->pos(), finishPlace);
    } else {
        EXPECT_TRUE(form.NetworkStatusWanNoteIB->isVisible());
        EXPECT_TRUE(Shows(form.NetworkStatusWanNoteIB, QLatin1StringView(c.Note)));
        const QString spoken = form.NetworkStatusWanNoteIB->accessibleName();
        EXPECT_FALSE(spoken.isEmpty());
        EXPECT_EQ(HoldsCjk(spoken), std::string_view(c.Language) == "Simplified Chinese")
            << spoken.toStdString();
        EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
        EXPECT_NE(form.NetworkStatusStep2ImgIB->pos(), finishPlace);
    }
    const QString logged = PlaceLine();
    const char* told = c.Note == nullptr ? ": nothing to tell"
                       : std::string_view(c.Note) == "NSP2NOTEDOUBLENAT"
                           ? " is private: another router stands"
                           : " is shared by the provider";
    EXPECT_TRUE(logged.contains(QLatin1StringView(told))) << logged.toStdString();
    // The note is information only: the code of the wireless network stays readable beside it.
    EXPECT_EQ(DecodeWindow(), QByteArray("WIFI:T:nopass;S:Home;;"));

    // Back takes the note away and puts the finish picture back in its place of the design.
    Click(form.NetworkStatusBackBtnIB);
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_TRUE(form.NetworkStatusWanNoteIB->isHidden());
    EXPECT_TRUE(form.NetworkStatusWanNoteIB->accessibleName().isEmpty());
    EXPECT_EQ(form.NetworkStatusStep2ImgIB->pos(), finishPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Places, RouterPlace,
    testing::Values(
        PlaceCase{"BehindAnotherRouter", "English", false, "192.168.1.2", "192.168.1.1", "NSP2NOTEDOUBLENAT"},
        PlaceCase{"BehindAnotherRouterInChinese", "Simplified Chinese", false, "192.168.1.2", "192.168.1.1",
                  "NSP2NOTEDOUBLENAT"},
        PlaceCase{"OnASharedAddress", "English", false, "100.64.0.9", "100.64.0.1", "NSP2NOTESHAREDADDR"},
        PlaceCase{"OnASharedAddressInChinese", "Simplified Chinese", false, "100.64.0.9", "100.64.0.1",
                  "NSP2NOTESHAREDADDR"},
        PlaceCase{"OnAPublicLookingAddress", "English", false, "198.51.100.7", "198.51.100.1", nullptr},
        // PPPoE's peer often holds a private address while the router's own is public.
        PlaceCase{"PppoePeerPrivateAddressPublic", "English", true, "198.51.100.7", "10.64.0.1", nullptr},
        // Where the page names no address of its own, the gateway of Dynamic IP tells.
        PlaceCase{"NoOwnAddressPrivateGateway", "English", false, "none", "192.168.1.1",
                  "NSP2NOTEDOUBLENAT"}),
    [](const auto& row) { return std::string(row.param.Name); });

} // namespace
