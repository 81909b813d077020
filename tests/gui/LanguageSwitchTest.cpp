// The language switches of the command line, end to end: the window started with a switch shows the
// pictures of that language's file, and the wireless step's security list holds that language's
// entries. The table below is written from the product's language list, not read from the program.
#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/SessionState.h"
#include "support/LanguageFiles.h"
#include "support/WindowDriver.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QResource>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using testsupport::Click;
using testsupport::FrontPage;

// One row of the table. gtest hands a row to each run of the LanguageSwitch tests, which start the
// window with commandSwitch and compare what it shows with the other fields.
struct LanguageCase {
    const char* commandSwitch; // empty: no switch
    int languageId;
    // Compared with case kept, so the spelling must match the file loaded, as in ResCz.rcc beside
    // ResHU.rcc.
    const char* fileName;
    const char* securityOff;   // entry 0 of the security list
    const char* securityWep64; // entry 1; entry 2 is WPA-PSK in every language
};

// The ids run from 1 to 16 without a gap, and only the first row, English, has no switch.
// UnknownLanguage relies on that range when it picks ids outside it.
const LanguageCase kLanguages[] = {
    {"", 1, "ResEN.rcc", "Disable", "64 Bit"},
    {"-FR", 2, "ResFR.rcc", "Desactive", "64 bits"},
    {"-GE", 3, "ResGE.rcc", "Deaktivieren", "64 Bit"},
    {"-IT", 4, "ResIT.rcc", "Disabilitata", "64 Bit"},
    {"-SP", 5, "ResSP.rcc", "Deshabilitada", "64 Bit"},
    {"-SC", 6, "ResSC.rcc", "Disable", "64 Bit"},
    {"-TC", 7, "ResTC.rcc", "Disable", "64 Bit"},
    {"-NO", 8, "ResNO.rcc", "Deaktiver", "64-biters"},
    {"-DK", 9, "ResDK.rcc", "Deaktiver", "64-biters"},
    {"-FL", 10, "ResFL.rcc", "Uitschakelen", "64-bits"},
    {"-HU", 11, "ResHU.rcc", "Kikapcsolas", "64-bites"},
    {"-PT", 12, "ResPT.rcc", "Nao usar", "64 bit"},
    {"-SE", 13, "ResSE.rcc", "Inaktivera", "64 bitar"},
    {"-FI", 14, "ResFI.rcc", "Kytke pois", "64 bittisen"},
    {"-CZ", 15, "ResCz.rcc", "Vypnuto", "64 bitove"},
    {"-GK", 16, "ResGK.rcc", "Disable", "64 bit"},
};

// gtest finds this by argument-dependent lookup and prints the switch in place of the raw bytes of
// the struct.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << (c.commandSwitch[0] == '\0' ? "no switch" : c.commandSwitch);
}

// A language file registered beside the one the wizard loads, to compare the window with.
class ReferenceFile {
public:
    // The file is mounted under a root of its own, so that its pictures keep their names without
    // hiding, or being hidden by, those of the file the wizard has loaded.
    ReferenceFile(const QString& fileName, const QString& root)
        : path_(QDir(testsupport::BinFolder()).filePath(fileName)), root_(root) {
        registered_ = QResource::registerResource(path_, root_);
    }
    // Qt unregisters a resource only for the same path and root it was registered with, which is
    // why both are kept.
    ~ReferenceFile() {
        if (registered_) {
            QResource::unregisterResource(path_, root_);
        }
    }
    // A copy would unregister the same file a second time.
    ReferenceFile(const ReferenceFile&) = delete;
    ReferenceFile& operator=(const ReferenceFile&) = delete;

    bool Registered() const { return registered_; }
    // The path is built as in ":/reference-english/BTNNEXT". A name the file does not hold gives a
    // null image, so callers check for that before comparing.
    QImage Picture(const QString& name) const { return QImage(u':' + root_ + u'/' + name); }

private:
    QString path_;
    QString root_;
    bool registered_ = false;
};

// Runs each test once for every row of kLanguages.
class LanguageSwitch : public testsupport::WizardTest, public testing::WithParamInterface<LanguageCase> {
protected:
    // The wizard is started by each test with its own command line, as main() does.
    void SetUp() override {}

    // Brings the session to the state of a fresh start, then goes from command line to shown
    // window. The language id has to be in the session before the windows are created and shown,
    // because the language file is loaded by it.
    void StartWithCommandLine(const char* commandSwitch) {
        windows_ = WizardWindows();
        Session() = SessionState();
        MessageBox::TakeRecorded();
        const char* argv[] = {"orvane-wizard", commandSwitch};
        // With an empty switch only the program name is counted, so the program sees no argument
        // at all rather than an empty one.
        const int argc = commandSwitch[0] == '\0' ? 1 : 2;
        Session().LanguageId = ChooseLanguageId(CommandLineText(argc, argv));
        windows_ = CreateWizardWindows({testsupport::BinFolder()});
        ASSERT_TRUE(windows_.MainForm->ShowWizard()) << "the language file was not found";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows_.MainForm.get()));
    }

    // Install Device steps 1 to 4, the hand-over to Internet Setting, then Next to step 4 (Dynamic IP
    // has no form on step 2).
    void WalkToWirelessStep() {
        // Three clicks lead from step 1 to step 4, and the fourth leaves Install Device for
        // Internet Setting.
        for (int i = 0; i < 4; ++i) {
            Click(Form().InstallDeviceNextBtnIB);
        }
        ASSERT_EQ(FrontPage(Form()), Form().InternetSettingPL);
        ASSERT_EQ(Session().InternetSettingStep, 1);
        Form().ISWANAllPLDynamicRB->setChecked(true);
        Click(Form().InternetSettingNextBtnIB);
        ASSERT_EQ(Session().InternetSettingStep, 4);
    }

    // Copies the texts in list order, so that one comparison covers number, order and wording.
    static QStringList Entries(const QComboBox& list) {
        QStringList entries;
        for (int i = 0; i < list.count(); ++i) {
            entries.append(list.itemText(i));
        }
        return entries;
    }
};

// Compares pixels, not names: the same picture names exist in each language file, so only the
// image tells which file it came from.
TEST_P(LanguageSwitch, WindowShowsThePicturesOfThatLanguage) {
    const LanguageCase& c = GetParam();
    StartWithCommandLine(c.commandSwitch);
    EXPECT_EQ(Session().LanguageId, c.languageId);
    // Stops the test here, as the next line reads through the pointer.
    ASSERT_NE(Session().ResourceLibrary, nullptr);
    EXPECT_EQ(QFileInfo(Session().ResourceLibrary->FilePath()).fileName().toStdString(), c.fileName);

    // For the English row the same file is registered twice, which works because the two roots
    // differ.
    const ReferenceFile language(QLatin1StringView(c.fileName), QStringLiteral("/reference-language"));
    const ReferenceFile english(QStringLiteral("ResEN.rcc"), QStringLiteral("/reference-english"));
    ASSERT_TRUE(language.Registered()) << c.fileName;
    ASSERT_TRUE(english.Registered());

    TMainForm& form = Form();
    const struct {
        const TPictureControl* control;
        const char* name;
    } shown[] = {
        {form.InstallDeviceStepListIB, "IDSTEPLIST"},
        {form.InstallDeviceStepMsgIB, "IDSTEP1MSG"},
        {form.InstallDeviceP1DescIB, "IDP1MSG"},
        {form.InstallDeviceNextBtnIB, "BTNNEXT"},
    };
    for (const auto& [control, name] : shown) {
        SCOPED_TRACE(name);
        const QImage expected = language.Picture(QLatin1StringView(name));
        // Two null images compare equal, so a missing picture would otherwise let the next check
        // pass.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(control->Picture(), expected) << control->objectName().toStdString();
        // Guards against a language file that merely repeats the English picture. English itself,
        // id 1, would fail this.
        if (c.languageId != 1) {
            EXPECT_NE(control->Picture(), english.Picture(QLatin1StringView(name)))
                << "the " << name << " picture is the English one";
        }
    }
}

TEST_P(LanguageSwitch, SecurityListHoldsTheEntriesOfThatLanguage) {
    const LanguageCase& c = GetParam();
    StartWithCommandLine(c.commandSwitch);
    WalkToWirelessStep();
    const QComboBox& list = *Form().WLANSecurityCB;
    EXPECT_EQ(Entries(list), (QStringList{QLatin1StringView(c.securityOff),
                                          QLatin1StringView(c.securityWep64), QStringLiteral("WPA-PSK")}));
    EXPECT_EQ(list.currentIndex(), 0);

    // Filled again, the list does not grow.
    Form().FillSecurityList();
    // Appending to the old entries would give 6 instead of 3.
    EXPECT_EQ(list.count(), 3);
}

// gtest allows only letters, digits and underscores in a test name, so the dash is cut: "-FR"
// becomes "FR", and the empty switch gets a name of its own.
INSTANTIATE_TEST_SUITE_P(Switches, LanguageSwitch, testing::ValuesIn(kLanguages), [](const auto& param) {
    const std::string name = param.param.commandSwitch;
    return name.empty() ? std::string("NoSwitch") : name.substr(1);
});

class UnknownLanguage : public testsupport::WizardTest {};

// 0 and 17 lie just outside the known ids 1 to 16, and -1 is a negative one.
TEST_F(UnknownLanguage, LeavesTheSecurityListEmpty) {
    for (const int languageId : {0, 17, -1}) {
        SCOPED_TRACE(languageId);
        // Each round first fills the list in English, so that a count of 0 shows the entries were
        // removed and not that there were none.
        Session().LanguageId = 1;
        Form().FillSecurityList();
        ASSERT_EQ(Form().WLANSecurityCB->count(), 3);
        Session().LanguageId = languageId;
        Form().FillSecurityList();
        EXPECT_EQ(Form().WLANSecurityCB->count(), 0);
        EXPECT_EQ(Form().WLANSecurityCB->currentIndex(), -1);
    }
    Session().LanguageId = 1;
}

} // namespace
