// The wizard with the keyboard alone, through the real window: keys are typed at the window as a
// user's arrive, and the focus is followed by what a screen reader says of it (its accessible name).
// Tab reaches the buttons of the page in front, never a disabled one or one of a page behind; Enter
// presses the focused button; the focus mark shows on it. The dialogs: Tab goes round their controls,
// Enter presses the focused one, Escape still does not close them.
#include "app/SessionState.h"
#include "dialogs/ErrMsgForm.h"
#include "support/WindowDriver.h"
#include "ui/ClickLabel.h"
#include "ui/PictureControl.h"
#include "wizard/MainForm.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testsupport::Shows;

std::string Text(const QString& text) {
    return text.toStdString();
}

// What a screen reader says for the control: its accessible name.
QString SpokenName(QWidget* control) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
    return spoken != nullptr ? spoken->text(QAccessible::Name) : QString();
}

// Fails the test whenever the focus goes to a control that is disabled or hidden, or in the main
// window to one of a page behind the one in front, at any moment, also in the middle of a step's work.
class FocusWatch : public QObject {
public:
    explicit FocusWatch(const TMainForm* form) : form_(form) { qApp->installEventFilter(this); }
    ~FocusWatch() override { qApp->removeEventFilter(this); }
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const auto* control = static_cast<QWidget*>(watched);
            const std::string name = Text(control->objectName());
            EXPECT_TRUE(control->isEnabled()) << "the focus went to the disabled " << name;
            EXPECT_TRUE(control->isVisible()) << "the focus went to the hidden " << name;
            if (control->window() == form_) {
                EXPECT_TRUE(testsupport::FrontPage(*form_)->isAncestorOf(control))
                    << "the focus went to " << name << ", on a page behind the one in front";
            }
        }
        return false;
    }

private:
    const TMainForm* form_;
};

class Keyboard : public testsupport::WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
        watch_ = std::make_unique<FocusWatch>(&Form());
    }
    void TearDown() override {
        watch_.reset();
        WizardTest::TearDown();
    }

    void Type(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }

    // Tabs until the focus is on the control named `name`, as a user listening to each one would;
    // false when a round of the page passes without it.
    bool TabTo(QWidget& window, const QString& name) {
        for (int tab = 0; tab < 12; ++tab) {
            QWidget* focus = QApplication::focusWidget();
            if (focus != nullptr && focus->window() == &window && SpokenName(focus) == name) {
                return true;
            }
            Type(window, Qt::Key_Tab);
        }
        return false;
    }

    // The controls a round of Tab visits, by name.
    QSet<QString> TabRound(QWidget& window) {
        QSet<QString> visited;
        for (int tab = 0; tab < 8; ++tab) {
            Type(window, Qt::Key_Tab);
            visited.insert(QApplication::focusWidget()->objectName());
        }
        return visited;
    }

    void ExpectInstallDeviceStep(int step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(Session().InstallDeviceStep, step);
        EXPECT_TRUE(Shows(Form().InstallDeviceStepMsgIB, QStringLiteral("IDSTEP%1MSG").arg(step)));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the keyboard's focus was lost";
        EXPECT_TRUE(focus->isEnabled());
        EXPECT_TRUE(Form().InstallDevicePL->isAncestorOf(focus)) << Text(focus->objectName());
    }

    std::unique_ptr<FocusWatch> watch_;
};

TEST_F(Keyboard, TabAndEnterWalkTheCablingStepsForwardAndBack) {
    TMainForm& form = Form();
    ExpectInstallDeviceStep(1);
    // Back is disabled on step 1: a round of Tab passes Exit and Next only.
    EXPECT_EQ(TabRound(form), (QSet<QString>{QStringLiteral("InstallDeviceExitBtnIB"),
                                             QStringLiteral("InstallDeviceNextBtnIB")}));

    for (const int step : {2, 3}) {
        ASSERT_TRUE(TabTo(form, QStringLiteral("Next")));
        Type(form, Qt::Key_Return);
        ExpectInstallDeviceStep(step);
    }
    // The pages behind are shown too, but covered: their buttons are no Tab stops.
    EXPECT_EQ(TabRound(form), (QSet<QString>{QStringLiteral("InstallDeviceExitBtnIB"),
                                             QStringLiteral("InstallDeviceBackBtnIB"),
                                             QStringLiteral("InstallDeviceNextBtnIB")}));

    ASSERT_TRUE(TabTo(form, QStringLiteral("Back")));
    Type(form, Qt::Key_Return);
    ExpectInstallDeviceStep(2);
    // The focus stays on Back, so Enter goes back again.
    Type(form, Qt::Key_Return);
    ExpectInstallDeviceStep(1);
    // Back is disabled on step 1: the focus has gone on to Next.
    EXPECT_EQ(QApplication::focusWidget(), form.InstallDeviceNextBtnIB);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(Keyboard, SpacePressesTheFocusedButtonAsEnterDoes) {
    TMainForm& form = Form();
    ASSERT_TRUE(TabTo(form, QStringLiteral("Next")));
    Type(form, Qt::Key_Space);
    ExpectInstallDeviceStep(2);
    ASSERT_TRUE(TabTo(form, QStringLiteral("Exit")));
    Type(form, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(form.isVisible()) << "Exit did not close the wizard";
}

TEST_F(Keyboard, TheFocusMarkShowsOnTheFocusedButtonOnly) {
    TMainForm& form = Form();
    const auto differsFromItsPicture = [](TPictureControl* button) {
        const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = button->Picture().convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                differing += shown.pixel(x, y) != picture.pixel(x, y) ? 1 : 0;
            }
        }
        return differing;
    };
    // Before any key, a mouse user's window: no mark, although Next has the focus.
    ASSERT_EQ(QApplication::focusWidget(), form.InstallDeviceNextBtnIB);
    EXPECT_EQ(differsFromItsPicture(form.InstallDeviceNextBtnIB), 0);

    ASSERT_TRUE(TabTo(form, QStringLiteral("Exit")));
    ASSERT_TRUE(TabTo(form, QStringLiteral("Next")));
    // The ring runs round the face inside its edge: at least its length in pixels.
    const QSize face = form.InstallDeviceNextBtnIB->size();
    EXPECT_GE(differsFromItsPicture(form.InstallDeviceNextBtnIB), face.width() + face.height());
    EXPECT_EQ(differsFromItsPicture(form.InstallDeviceExitBtnIB), 0);
}

class KeyboardInMessages : public Keyboard {
protected:
    TErrMsgForm& Dialog() { return *windows_.ErrMsgForm; }
    void ShowMessage(ErrorId code) {
        Session().ErrorCode = code;
        Dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
        Dialog().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog()));
    }
};

TEST_F(KeyboardInMessages, TabGoesRoundTheMessageAndEnterFollowsTheLink) {
    ShowMessage(ErrorId::WrongPassword);
    TErrMsgForm& dialog = Dialog();
    ASSERT_EQ(QApplication::focusWidget(), dialog.InputEB);
    EXPECT_EQ(TabRound(dialog), (QSet<QString>{QStringLiteral("InputEB"), QStringLiteral("RBMsgLbl"),
                                               QStringLiteral("OKBBtn"), QStringLiteral("CaptionXIB")}));
    Type(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Escape closed the message";

    ASSERT_TRUE(TabTo(dialog, SpokenName(dialog.RBMsgLbl)));
    Type(dialog, Qt::Key_Return);
    EXPECT_EQ(Session().ErrorCode, ErrorId::ForgottenPassword);
    EXPECT_TRUE(Shows(dialog.MsgIB, QStringLiteral("ERRIDRESET")));
    EXPECT_EQ(QApplication::focusWidget(), dialog.OKBBtn) << "the focus stayed on the hidden link";
}

TEST_F(KeyboardInMessages, EnterOnTheCloseCrossClosesWithoutTheFollowUp) {
    ShowMessage(ErrorId::Support); // a message whose OK runs nothing
    TErrMsgForm& dialog = Dialog();
    ASSERT_EQ(QApplication::focusWidget(), dialog.OKBBtn);
    Type(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "Escape closed the message";
    ASSERT_TRUE(TabTo(dialog, SpokenName(dialog.CaptionXIB)));
    EXPECT_FALSE(SpokenName(dialog.CaptionXIB).isEmpty());
    Type(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(Form().isEnabled());
}

} // namespace
