// The language switches of the command line, end to end: the window started with a switch shows the
// pictures of that language's file. That the wireless step's security list holds that language's
// entries is seen in the simulated home network, past the detection.
#include "app/LanguageResources.h"
#include "app/LanguageTable.h"
#include "app/SessionState.h"
#include "support/LanguageCases.h"
#include "support/LanguageFiles.h"
#include "support/WindowDriver.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QResource>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

using languagecases::kLanguages;
using languagecases::LanguageCase;

// A language file registered beside the one the wizard loads, to compare the window with.
class ReferenceFile {
public:
    // The root is put in front of the names inside the file, so the same picture names can be
    // registered several times side by side without hiding one another.
    ReferenceFile(const QString& fileName, const QString& root)
        : path_(QDir(testsupport::BinFolder()).filePath(fileName)), root_(root) {
        registered_ = QResource::registerResource(path_, root_);
    }
    ~ReferenceFile() {
        if (registered_) {
            // Qt finds the registration by file and root together, so both must be the same as in
            // the constructor; that is why they are kept.
            QResource::unregisterResource(path_, root_);
        }
    }
    // A copy would take back the same registration a second time, or take it from an object still
    // in use.
    ReferenceFile(const ReferenceFile&) = delete;
    ReferenceFile& operator=(const ReferenceFile&) = delete;

    bool Registered() const { return registered_; }
    // For the root "/reference-english" and the name BTNNEXT the path is
    // ":/reference-english/BTNNEXT". A name that is not there gives a null image.
    QImage Picture(const QString& name) const { return QImage(u':' + root_ + u'/' + name); }

private:
    QString path_;
    QString root_;
    bool registered_ = false;
};

class LanguageSwitch : public testsupport::WizardTest, public testing::WithParamInterface<LanguageCase> {
protected:
    // The wizard is started by each test with its own command line, as main() does.
    void SetUp() override {}

    void StartWithCommandLine(const char* commandSwitch) {
        // The old windows go before the session is reset, so they do not live on over a fresh
        // state. The language has to be chosen before the new windows are created and shown.
        windows_ = WizardWindows();
        Session() = SessionState();
        MessageBox::TakeRecorded();
        const char* argv[] = {"orvane-wizard", commandSwitch};
        // An empty switch stands for a start without arguments: argc is then 1, and the empty
        // string is not passed on as an argument.
        const int argc = commandSwitch[0] == '\0' ? 1 : 2;
        Session().LanguageId = ChooseLanguageId(CommandLineText(argc, argv));
        windows_ = CreateWizardWindows({testsupport::BinFolder()});
        ASSERT_TRUE(windows_.MainForm->ShowWizard()) << "the language file was not found";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows_.MainForm.get()));
        ASSERT_TRUE(testsupport::WaitForLaterPages(*windows_.MainForm));
    }
};

TEST_P(LanguageSwitch, WindowShowsThePicturesOfThatLanguage) {
    const LanguageCase& c = GetParam();
    StartWithCommandLine(c.CommandSwitch);
    EXPECT_EQ(Session().LanguageId, c.LanguageId);
    ASSERT_NE(Session().ResourceLibrary, nullptr);
    // Only the file name is compared, as the folder depends on where the tests run.
    EXPECT_EQ(QFileInfo(Session().ResourceLibrary->FilePath()).fileName().toStdString(), c.FileName);

    const ReferenceFile language(QLatin1StringView(c.FileName), QStringLiteral("/reference-language"));
    const ReferenceFile english(QStringLiteral("ResEN.rcc"), QStringLiteral("/reference-english"));
    ASSERT_TRUE(language.Registered()) << c.FileName;
    ASSERT_TRUE(english.Registered());

    TMainForm& form = Form();
    const struct {
        const TPictureControl* Control;
        const char* Name;
    } shown[] = {
        {form.InstallDeviceStepListIB, "IDSTEPLIST"},
        {form.InstallDeviceStepMsgIB, "IDSTEP1MSG"},
        {form.InstallDeviceP1DescIB, "IDP1MSG"},
        {form.InstallDeviceNextBtnIB, "BTNNEXT"},
    };
    for (const auto& [control, name] : shown) {
        SCOPED_TRACE(name);
        const QImage expected = language.Picture(QLatin1StringView(name));
        // Two null images compare equal, so without this check a picture missing on both sides
        // would pass.
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(control->Picture(), expected) << control->objectName().toStdString();
        // Id 1 is English, where the comparison would be of a picture with itself. For the others
        // it catches a language file that holds English pictures.
        if (c.LanguageId != 1) {
            EXPECT_NE(control->Picture(), english.Picture(QLatin1StringView(name)))
                << "the " << name << " picture is the English one";
        }
    }
}

// A test name must not be empty, hence NoSwitch. For the others the first character of the switch
// is dropped, and what is left must be unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Switches, LanguageSwitch, testing::ValuesIn(kLanguages), [](const auto& param) {
    const std::string name = param.param.CommandSwitch;
    return name.empty() ? std::string("NoSwitch") : name.substr(1);
});

class UnknownLanguage : public testsupport::WizardTest {};

TEST_F(UnknownLanguage, LeavesTheSecurityListEmpty) {
    for (const int languageId : {0, 17, -1}) {
        SCOPED_TRACE(languageId);
        // Each round first fills the list with the three entries of a known language, so an empty
        // list afterwards shows that the unknown id cleared it and not that it had been empty
        // before.
        Session().LanguageId = 1;
        Form().FillSecurityList();
        ASSERT_EQ(Form().WLANSecurityCB->count(), 3);
        Session().LanguageId = languageId;
        Form().FillSecurityList();
        EXPECT_EQ(Form().WLANSecurityCB->count(), 0);
        EXPECT_EQ(Form().WLANSecurityCB->currentIndex(), -1);
    }
    // Leaves the session with a known language instead of the -1 of the last round.
    Session().LanguageId = 1;
}

} // namespace
