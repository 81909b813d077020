#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "dialogs/ProxySettingDlg.h"
#include "platform/RunCancellation.h"
#include "support/LanguageFiles.h"
#include "support/WindowDriver.h"
#include "ui/MessageBox.h"
#include "ui/PictureControl.h"
#include "ui/ScreenCursor.h"
#include "wizard/MainForm.h"
#include "wizard/WizardRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::DesignPicture;
using testsupport::FrontPage;
using testsupport::Shows;

TEST(Startup, MissingLanguageFileShowsOneBoxAndEndsWithoutAWindow) {
    Session() = SessionState();
    MessageBox::TakeRecorded();
    QTemporaryDir empty;

    EXPECT_EQ(RunWizard(*qApp, {empty.path()}), 0);

    const auto boxes = MessageBox::TakeRecorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption.toStdString(), "Error");
    EXPECT_EQ(boxes[0].Text.toStdString(),
              "Resource file not found to run this application!\n\nPlease run from your installation CD.");
    EXPECT_EQ(boxes[0].Icon, QMessageBox::Critical);
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
}

// How a language file is damaged: bytes changed at places spread over the whole file (its header, its
// tree, its names, its pictures, its seal), or the file cut off after a number of bytes.
struct Damage {
    const char* Name;
    // Where a byte is changed, as a fraction of the file's length; or, with `cutTo`, none.
    double ChangedAt = -1;
    // The length the file is cut to: negative counts from the end.
    std::optional<qsizetype> CutTo;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.Name;
}

class DamagedLanguageFile : public testing::TestWithParam<Damage> {};

// A damaged file is refused as a missing one is: the same one box, then the end without a window,
// never a crash (this runs under the sanitizers).
TEST_P(DamagedLanguageFile, ShowsTheMissingFileBoxAndEndsWithoutAWindow) {
    const Damage& damage = GetParam();
    QFile built(QDir(testsupport::BinFolder()).filePath(QStringLiteral("ResEN.rcc")));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    QByteArray bytes = built.readAll();
    ASSERT_GT(bytes.size(), 1000);
    if (damage.CutTo) {
        bytes.truncate(*damage.CutTo >= 0 ? *damage.CutTo : bytes.size() + *damage.CutTo);
    } else {
        const auto at = std::min(static_cast<qsizetype>(damage.ChangedAt * static_cast<double>(bytes.size())),
                                 bytes.size() - 1);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    }
    QTemporaryDir folder;
    QFile damaged(QDir(folder.path()).filePath(QStringLiteral("ResEN.rcc")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    ASSERT_EQ(damaged.write(bytes), bytes.size());
    damaged.close();

    Session() = SessionState();
    MessageBox::TakeRecorded();
    EXPECT_EQ(RunWizard(*qApp, {folder.path()}), 0);
    const auto boxes = MessageBox::TakeRecorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text.toStdString(),
              "Resource file not found to run this application!\n\nPlease run from your installation CD.");
    EXPECT_EQ(Session().ResourceLibrary, nullptr);
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
}

std::vector<Damage> Damages() {
    static const std::vector<std::string> Names = [] {
        std::vector<std::string> list;
        for (int i = 0; i <= 40; ++i) {
            list.push_back("ByteChangedAt" + std::to_string(i * 25) + "Permille");
        }
        return list;
    }();
    std::vector<Damage> damages;
    for (int i = 0; i <= 40; ++i) {
        // 0 (the header's first byte), 2.5 %, ... 100 % of the file (the last byte, in the seal).
        damages.push_back({Names[static_cast<std::size_t>(i)].c_str(), i / 40.0, std::nullopt});
    }
    for (const auto& [name, cut] :
         std::initializer_list<std::pair<const char*, qsizetype>>{{"Empty", 0},
                                                                  {"CutToOneByte", 1},
                                                                  {"CutToTheHeader", 20},
                                                                  {"CutByAMegabyte", -1000000},
                                                                  {"CutBeforeTheSeal", -16},
                                                                  {"CutInTheSeal", -8},
                                                                  {"LastByteCut", -1}}) {
        damages.push_back({name, -1, cut});
    }
    return damages;
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedLanguageFile, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& row) {
                             return std::string(row.param.Name);
                         });

TEST(Startup, LanguageFileIsLookedUpByTheChosenLanguage) {
    // French is asked for but only English is there: the French file is missing, with no fallback.
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(QDir(testsupport::BinFolder()).filePath(QStringLiteral("ResEN.rcc")),
                            QDir(folder.path()).filePath(QStringLiteral("ResEN.rcc"))));
    Session() = SessionState();
    Session().LanguageId = 2;
    MessageBox::TakeRecorded();
    EXPECT_EQ(RunWizard(*qApp, {folder.path()}), 0);
    EXPECT_EQ(MessageBox::TakeRecorded().size(), 1u);
    Session().LanguageId = 1;
}

// The first frame shows only the Install Device page's pictures. A text box lays out its text, and so
// loads the fonts, as it is made: the windows make none before that frame, and have every page's
// controls and the dialogs' boxes in the loop's turn after it.
TEST(Startup, TextBoxesAreMadeAfterTheFirstFrame) {
    Session() = SessionState();
    RunCancellation::Instance().ResetForTests();
    WizardWindows windows = CreateWizardWindows({testsupport::BinFolder()});
    ASSERT_TRUE(windows.MainForm->ShowWizard());
    const auto textBoxes = [&windows] {
        return windows.MainForm->findChildren<QLineEdit*>().size() +
               windows.ErrMsgForm->findChildren<QLineEdit*>().size() +
               windows.ProxySettingDlg->findChildren<QLineEdit*>().size();
    };
    EXPECT_EQ(textBoxes(), 0);
    EXPECT_TRUE(windows.MainForm->findChildren<QComboBox*>().isEmpty());
    EXPECT_TRUE(windows.MainForm->InstallDeviceNextBtnIB->isVisibleTo(windows.MainForm.get()));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.MainForm.get()));
    ASSERT_TRUE(testsupport::WaitForLaterPages(*windows.MainForm));
    EXPECT_EQ(windows.MainForm->WLANSSIDEB->text().toStdString(), "orvane");
    EXPECT_EQ(windows.MainForm->findChildren<QComboBox*>().size(), 2);
    EXPECT_NE(windows.ErrMsgForm->InputEB, nullptr);
    EXPECT_NE(windows.ProxySettingDlg->InputEB, nullptr);
    EXPECT_EQ(windows.ErrMsgForm->InputEB->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(MessageBox::TakeRecorded().empty());
}

class StartedWizard : public testsupport::WizardTest {};

TEST_F(StartedWizard, OpensOnInstallDeviceStepOneWithBackDisabled) {
    TMainForm& form = Form();
    EXPECT_EQ(FrontPage(form), form.InstallDevicePL);
    EXPECT_EQ(Session().InstallDeviceStep, 1);
    EXPECT_EQ(Session().InternetSettingStep, 0);
    EXPECT_EQ(Session().NetworkStatusStep, 0);
    EXPECT_EQ(Session().WanType, 0);

    EXPECT_TRUE(form.InstallDeviceExitBtnIB->isEnabled());
    EXPECT_FALSE(form.InstallDeviceBackBtnIB->isEnabled());
    EXPECT_TRUE(form.InstallDeviceNextBtnIB->isEnabled());
    EXPECT_FALSE(ScreenCursorBusy());

    EXPECT_TRUE(form.InstallDeviceStep1IB->isVisible());
    EXPECT_EQ(form.InstallDeviceStep1IB->Picture(), DesignPicture(QStringLiteral("InstallDeviceStep1IB")));
    EXPECT_FALSE(form.InstallDeviceStep2IB->isVisible());
    EXPECT_TRUE(form.InstallDeviceP1DescIB->isVisible());
    EXPECT_TRUE(Shows(form.InstallDeviceP1DescIB, QStringLiteral("IDP1MSG")));
    EXPECT_TRUE(Shows(form.InstallDeviceStepMsgIB, QStringLiteral("IDSTEP1MSG")));
    EXPECT_EQ(form.InstallDeviceBG0IB->Picture(), DesignPicture(QStringLiteral("InstallDeviceBG0IB")));
}

TEST_F(StartedWizard, LoadsTheStepListsAndButtonFacesOfEveryPage) {
    TMainForm& form = Form();
    EXPECT_TRUE(Shows(form.InstallDeviceStepListIB, QStringLiteral("IDSTEPLIST")));
    EXPECT_TRUE(Shows(form.InternetSettingStepListIB, QStringLiteral("ISSTEPLIST")));
    EXPECT_TRUE(Shows(form.NetworkStatusStepListIB, QStringLiteral("NSSTEPLIST")));
    for (TPictureControl* exit :
         {form.InstallDeviceExitBtnIB, form.InternetSettingExitBtnIB, form.NetworkStatusExitBtnIB}) {
        EXPECT_TRUE(Shows(exit, QStringLiteral("BTNEXIT")));
    }
    for (TPictureControl* back :
         {form.InstallDeviceBackBtnIB, form.InternetSettingBackBtnIB, form.NetworkStatusBackBtnIB}) {
        EXPECT_TRUE(Shows(back, QStringLiteral("BTNBACK")));
    }
    for (TPictureControl* next :
         {form.InstallDeviceNextBtnIB, form.InternetSettingNextBtnIB, form.NetworkStatusNextBtnIB}) {
        EXPECT_TRUE(Shows(next, QStringLiteral("BTNNEXT")));
    }
    EXPECT_TRUE(Shows(form.NetworkStatusStep2ImgIB, QStringLiteral("BTNLASTEXIT")));
    EXPECT_FALSE(form.NetworkStatusStep2ImgIB->isVisible());
}

TEST_F(StartedWizard, IsABorderlessWindowWithTheWizardsCaption) {
    TMainForm& form = Form();
    EXPECT_EQ(form.size(), QSize(720, 480));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form.windowTitle().toStdString(), "Orvane Installation CD");
    EXPECT_EQ(QApplication::applicationDisplayName().toStdString(), "Orvane Installation CD");
    EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(51, 51, 51));
    EXPECT_EQ(form.ISWANAllPL->palette().color(QPalette::Window), QColor(204, 223, 233));
    EXPECT_EQ(form.ISWLANPL->palette().color(QPalette::Window), QColor(204, 223, 233));
    EXPECT_EQ(form.SSIDErrLbl->palette().color(QPalette::WindowText), QColor(148, 20, 21));
}

TEST_F(StartedWizard, DialogsAreCreatedHiddenAndPlacedBesideTheMainWindow) {
    const QPoint expected = Form().pos() + QPoint(75, 175);
    for (QWidget* dialog : {static_cast<QWidget*>(windows_.ErrMsgForm.get()),
                            static_cast<QWidget*>(windows_.ProxySettingDlg.get())}) {
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->pos(), expected);
    }
}

// The window has no keyboard shortcuts and Escape does not close it; Enter and Space press only the
// picture button that has the focus, and only without a modifier (KeyboardTest.cpp walks the steps with
// them). The keys are typed as a user's arrive: at the window, where its shortcuts see them first, then
// at the control that has the focus (nothing, or one of the page's picture buttons), from which an
// unused key goes up to the window. A shortcut on the window, or a picture button that pressed itself
// on another key, would move the wizard on, close the window or open a dialog.
TEST_F(StartedWizard, KeysDoNothing) {
    TMainForm& form = Form();
    QWindow* window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    struct Key {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    };
    const Key anyFocus[] = {
        {Qt::Key_Escape, Qt::NoModifier},   {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_N, Qt::NoModifier},        {Qt::Key_N, Qt::AltModifier},
        {Qt::Key_F4, Qt::AltModifier},      {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Space, Qt::ShiftModifier}, {Qt::Key_Return, Qt::AltModifier},
    };
    const Key noFocus[] = {
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Space, Qt::NoModifier},
    };
    for (QWidget* focus :
         std::initializer_list<QWidget*>{nullptr, form.InstallDeviceNextBtnIB, form.InstallDeviceExitBtnIB}) {
        SCOPED_TRACE(focus == nullptr ? std::string("no focus") : focus->objectName().toStdString());
        if (focus == nullptr) {
            if (QWidget* focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
        } else {
            focus->setFocus(Qt::OtherFocusReason);
        }
        ASSERT_EQ(QApplication::focusWidget(), focus);
        for (const auto& [key, modifiers] : anyFocus) {
            QTest::keyClick(window, key, modifiers);
        }
        if (focus == nullptr) {
            for (const auto& [key, modifiers] : noFocus) {
                QTest::keyClick(window, key, modifiers);
            }
        }
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isEnabled());
        EXPECT_EQ(FrontPage(form), form.InstallDevicePL);
        EXPECT_EQ(Session().InstallDeviceStep, 1);
        EXPECT_TRUE(Shows(form.InstallDeviceStepMsgIB, QStringLiteral("IDSTEP1MSG")));
        EXPECT_FALSE(windows_.ErrMsgForm->isVisible());
        EXPECT_FALSE(windows_.ProxySettingDlg->isVisible());
        EXPECT_TRUE(MessageBox::TakeRecorded().empty());
    }
}

TEST_F(StartedWizard, APictureMissingFromTheLanguageFileShowsOneErrorBoxAndTheWizardGoesOn) {
    QTemporaryDir folder;
    testsupport::WriteLanguageFileWithout(folder.path(), QStringLiteral("ResEN.rcc"),
                                          {QStringLiteral("IDSTEP2MSG")});
    StartWizard(folder.path());
    TMainForm& form = Form();

    testsupport::Click(form.InstallDeviceNextBtnIB);

    const auto boxes = MessageBox::TakeRecorded();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption.toStdString(), "Orvane Installation CD");
    EXPECT_EQ(boxes[0].Text.toStdString(), "Resource IDSTEP2MSG not found");
    EXPECT_EQ(boxes[0].Icon, QMessageBox::Critical);
    EXPECT_FALSE(ScreenCursorBusy());

    // The step ended early, but the page is not locked: Back leads to step 1 as ever.
    EXPECT_EQ(Session().InstallDeviceStep, 2);
    ASSERT_TRUE(form.InstallDeviceBackBtnIB->isEnabled());
    testsupport::Click(form.InstallDeviceBackBtnIB);
    EXPECT_EQ(Session().InstallDeviceStep, 1);
    EXPECT_TRUE(Shows(form.InstallDeviceStepMsgIB, QStringLiteral("IDSTEP1MSG")));
    EXPECT_TRUE(MessageBox::TakeRecorded().empty());
}

} // namespace
