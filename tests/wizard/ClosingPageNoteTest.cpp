// The closing page's note on the router's WAN address, in every language, beside the QR code of the
// wireless network: each note shows its whole picture in the content area, clear of the page's words,
// of the finish picture, the code and its caption; without a note the finish picture is back in its
// place of the design. (That the note goes with Back is seen in the home network, JoinCodeJourneyTest.)
#include "app/SessionState.h"
#include "router/RouterCommandText.h"
#include "support/LanguageCases.h"
#include "support/LanguageFiles.h"
#include "support/WindowDriver.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace {

using languagecases::kLanguages;
using languagecases::LanguageCase;
using testsupport::Shows;

// The content area of the page, left of the sidebar and above the buttons' footer.
constexpr QRect ContentArea{0, 132, 520, 278};
constexpr QPoint FinishDesignPlace{170, 333};

class ClosingPageNote : public testsupport::WizardTest, public testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        windows_ = WizardWindows();
        Session() = SessionState();
        Session().LanguageId = GetParam().LanguageId;
        windows_ = CreateWizardWindows({testsupport::BinFolder()});
        ASSERT_TRUE(windows_.MainForm->ShowWizard());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows_.MainForm.get()));
        ASSERT_TRUE(testsupport::WaitForLaterPages(*windows_.MainForm));
        // The closing page as a passed status check shows it, with the code of a wireless network the
        // router took.
        WirelessSettingsForm sent;
        sent.WLANSSIDEB = "Home Network";
        sent.SecurityIndex = 2;
        sent.WLANKeyEB = "a long passphrase";
        Form().KeepSentWireless(sent);
        Form().NetworkStatusPL->raise();
        Session().NetworkStatusStep = 1;
        Form().NetworkStatusNextBtnIBClick();
        ASSERT_TRUE(Form().NetworkStatusStep2ImgIB->isVisible());
        ASSERT_TRUE(Form().NetworkStatusJoinCodeIB->isVisible());
    }

    // Pixels of the page's words (the closing text's picture) under the note.
    int WordsUnderTheNote() {
        const TMainForm& form = Form();
        const QImage& words = form.NetworkStatusStep2MsgIB->Picture();
        const QRect under = form.NetworkStatusWanNoteIB->geometry()
                                .translated(-form.NetworkStatusStep2MsgIB->pos())
                                .intersected(words.rect());
        const QRgb background = words.pixel(0, words.height() - 1);
        int count = 0;
        for (int y = under.top(); y <= under.bottom(); ++y) {
            for (int x = under.left(); x <= under.right(); ++x) {
                count += words.pixel(x, y) != background ? 1 : 0;
            }
        }
        return count;
    }
};

TEST_P(ClosingPageNote, StandsWholeBesideTheCodeAndTheFinishPicture) {
    TMainForm& form = Form();
    const struct {
        TMainForm::WanNote Note;
        const char* Picture;
    } notes[] = {{TMainForm::WanNote::DoubleNat, "NSP2NOTEDOUBLENAT"},
                 {TMainForm::WanNote::SharedAddress, "NSP2NOTESHAREDADDR"}};
    EXPECT_TRUE(form.NetworkStatusWanNoteIB->isHidden());
    for (const auto& [note, picture] : notes) {
        SCOPED_TRACE(picture);
        form.ShowWanNote(note);
        TPictureControl* shown = form.NetworkStatusWanNoteIB;
        ASSERT_TRUE(shown->isVisible());
        EXPECT_TRUE(Shows(shown, QLatin1StringView(picture)));
        EXPECT_EQ(shown->size(), shown->Picture().size()) << "the note is cut or stretched";
        EXPECT_FALSE(shown->accessibleName().isEmpty());

        const QRect finish = form.NetworkStatusStep2ImgIB->geometry();
        EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
        EXPECT_TRUE(ContentArea.contains(shown->geometry()));
        EXPECT_TRUE(ContentArea.contains(finish));
        for (const QWidget* other : {static_cast<const QWidget*>(form.NetworkStatusStep2ImgIB),
                                     static_cast<const QWidget*>(form.NetworkStatusJoinCodeIB),
                                     static_cast<const QWidget*>(form.NetworkStatusJoinCaptionIB)}) {
            EXPECT_FALSE(shown->geometry().intersects(other->geometry()))
                << other->objectName().toStdString();
        }
        for (const QWidget* column : {static_cast<const QWidget*>(form.NetworkStatusJoinCodeIB),
                                      static_cast<const QWidget*>(form.NetworkStatusJoinCaptionIB)}) {
            EXPECT_FALSE(finish.intersects(column->geometry())) << column->objectName().toStdString();
        }
        EXPECT_EQ(WordsUnderTheNote(), 0) << "the note covers words of the closing text";
    }

    form.ShowWanNote(TMainForm::WanNote::None);
    EXPECT_TRUE(form.NetworkStatusWanNoteIB->isHidden());
    EXPECT_TRUE(form.NetworkStatusWanNoteIB->accessibleName().isEmpty());
    EXPECT_EQ(form.NetworkStatusStep2ImgIB->pos(), FinishDesignPlace);
    EXPECT_TRUE(form.NetworkStatusStep2ImgIB->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Languages, ClosingPageNote, testing::ValuesIn(kLanguages), [](const auto& param) {
    std::string name = param.param.Name;
    std::erase(name, ' ');
    return name;
});

} // namespace
