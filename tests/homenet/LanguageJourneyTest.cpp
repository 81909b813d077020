// The language switches of the command line as far as the wireless step, through the real window in
// the simulated home network: past the detection, the security list of Internet Setting step 4 holds
// the entries of the language that the switch chose.
#include "WizardJourney.h"
#include "app/LanguageTable.h"
#include "app/SessionState.h"
#include "support/LanguageCases.h"
#include "support/LanguageFiles.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

using languagecases::kLanguages;
using languagecases::LanguageCase;
using testsupport::Click;

class LanguageJourney : public homenet::WizardJourney, public testing::WithParamInterface<LanguageCase> {
protected:
    // The wizard started again with the command line's switch, as main() starts it.
    void StartWithCommandLine(const char* commandSwitch) {
        windows_ = WizardWindows();
        Session() = SessionState();
        MessageBox::TakeRecorded();
        const char* argv[] = {"orvane-wizard", commandSwitch};
        const int argc = commandSwitch[0] == '\0' ? 1 : 2;
        Session().LanguageId = ChooseLanguageId(CommandLineText(argc, argv));
        windows_ = CreateWizardWindows({testsupport::BinFolder()});
        ASSERT_TRUE(windows_.MainForm->ShowWizard()) << "the language file was not found";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows_.MainForm.get()));
        ASSERT_TRUE(testsupport::WaitForLaterPages(*windows_.MainForm));
    }

    // The detection and the hand-over to Internet Setting, then Next to step 4 (Dynamic IP has no
    // form on step 2).
    void WalkToWirelessStep() {
        ASSERT_NO_FATAL_FAILURE(EnterInternetSetting());
        Form().ISWANAllPLDynamicRB->setChecked(true);
        Click(Form().InternetSettingNextBtnIB);
        ASSERT_EQ(Session().InternetSettingStep, 4);
    }

    static QStringList Entries(const QComboBox& list) {
        QStringList entries;
        for (int i = 0; i < list.count(); ++i) {
            entries.append(list.itemText(i));
        }
        return entries;
    }
};

TEST_P(LanguageJourney, SecurityListHoldsTheEntriesOfThatLanguage) {
    const LanguageCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartWithCommandLine(c.CommandSwitch));
    ASSERT_EQ(Session().LanguageId, c.LanguageId);
    ASSERT_NO_FATAL_FAILURE(WalkToWirelessStep());
    const QComboBox& list = *Form().WLANSecurityCB;
    EXPECT_EQ(Entries(list), (QStringList{QString::fromUtf8(c.SecurityOff),
                                          QString::fromUtf8(c.SecurityWep64), QStringLiteral("WPA-PSK")}));
    EXPECT_EQ(list.currentIndex(), 0);

    // Filled again, the list does not grow.
    Form().FillSecurityList();
    EXPECT_EQ(list.count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Switches, LanguageJourney, testing::ValuesIn(kLanguages), [](const auto& param) {
    const std::string name = param.param.CommandSwitch;
    return name.empty() ? std::string("NoSwitch") : name.substr(1);
});

} // namespace
