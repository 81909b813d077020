// The closing page's QR code through the real window in the simulated home network: after the router
// took the wireless settings, the window shows the network as the code phones scan, read back from a
// screenshot of the window with zbarimg; after Back from the closing page no code is shown.
#include "QtPrinters.h"
#include "WizardJourney.h"
#include "app/SessionState.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <ostream>

namespace {

using testsupport::Click;
using testsupport::FrontPage;
using testsupport::Shows;

// A name and keys with every character the code's text escapes: \ ; , : "
constexpr const char* SpecialName = R"(Home \ ; , : " Net)";

struct JoinCodeCase {
    const char* name;
    int security; // 0 none, 1 WEP, 2 WPA-PSK
    const char* key;
    const char* expected;
};

void PrintTo(const JoinCodeCase& c, std::ostream* out) {
    *out << c.name;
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
    choice.security = c.security;
    choice.key = c.key;
    choice.wirelessName = SpecialName;
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(choice));
    ClickSend();

    TMainForm& form = Form();
    ASSERT_EQ(FrontPage(form), form.NetworkStatusPL);
    ASSERT_EQ(Session().NetworkStatusStep, 2) << "error code " << Session().ErrorCode;
    EXPECT_EQ(DecodeWindow(), QByteArray(c.expected));
    EXPECT_TRUE(form.NetworkStatusJoinCodeIB->isVisible());
    EXPECT_TRUE(Shows(form.NetworkStatusJoinCaptionIB, QStringLiteral("NSP2QRMSG")));
    // A screen reader names the network, never the key.
    const QString spoken = form.NetworkStatusJoinCodeIB->accessibleName();
    EXPECT_EQ(spoken,
              QStringLiteral("QR code to join the wireless network ") + QString::fromUtf8(SpecialName));
    if (c.security != 0) {
        EXPECT_FALSE(spoken.contains(QString::fromUtf8(c.key))) << "the key is read aloud";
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
    [](const auto& row) { return std::string(row.param.name); });

// A note on the router's WAN address, shown on the closing page as the passed status check shows it,
// stands beside the code without hiding it; Back takes the note away and puts the finish picture back
// in its place of the design.
TEST_F(ClosingPage, ANoteBesideTheCodeGoesWithBack) {
    ASSERT_TRUE(folder_.isValid());
    homenet::SettingsChoice choice = DynamicIpWithoutSecurity();
    choice.wirelessName = "Home";
    ASSERT_NO_FATAL_FAILURE(WalkToStepFive(choice));
    ClickSend();
    TMainForm& form = Form();
    ASSERT_EQ(Session().NetworkStatusStep, 2) << "error code " << Session().ErrorCode;
    const QPoint finishPlace(170, 333); // the design's

    form.ShowWanNote(TMainForm::WanNote::DoubleNat);
    EXPECT_TRUE(Shows(form.NetworkStatusWanNoteIB, QStringLiteral("NSP2NOTEDOUBLENAT")));
    EXPECT_EQ(DecodeWindow(), QByteArray("WIFI:T:nopass;S:Home;;"));
    EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
    EXPECT_NE(form.NetworkStatusStep2ImgIB->pos(), finishPlace);

    Click(form.NetworkStatusBackBtnIB);
    EXPECT_EQ(FrontPage(form), form.InternetSettingPL);
    EXPECT_TRUE(form.NetworkStatusWanNoteIB->isHidden());
    EXPECT_TRUE(form.NetworkStatusWanNoteIB->accessibleName().isEmpty());
    EXPECT_EQ(form.NetworkStatusStep2ImgIB->pos(), finishPlace);
}

} // namespace
