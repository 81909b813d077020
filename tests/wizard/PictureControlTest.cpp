/*
 * Checks the picture control by what it paints and by the mouse signals it sends. Controls are
 * laid on a red window, the window is grabbed as an image, and single pixels or whole areas are
 * compared, so red tells where a picture let the background through. The mouse tests send presses,
 * releases and clicks to the shown window and count the signals. Loading from a resource and
 * automatic sizing are checked on the control directly, without showing it.
 */
#include "ui/PictureControl.h"

#include "support/WindowDriver.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A white picture with a black square in its middle: white is the colour key.
QImage KeyedPicture() {
    // The format has no alpha channel, so whatever shows through later comes from the colour key
    // or from fading, not from the picture. The square covers pixels 4 and 5 both ways; the bottom
    // left pixel (0, 9) stays white and gives the key.
    QImage picture(10, 10, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(4, 4, 2, 2, Qt::black);
    return picture;
}

// The window owns the controls made on it with new and deletes them with itself. Without the
// automatic fill and the red palette the grabbed background would not have a known colour.
struct Surface {
    QWidget Window;
    Surface() {
        Window.resize(100, 100);
        Window.setAutoFillBackground(true);
        QPalette palette = Window.palette();
        palette.setColor(QPalette::Window, Qt::red);
        Window.setPalette(palette);
    }
    // Call it after the controls are made: Qt shows existing children along with their window, but
    // a child added to a visible window needs a show() of its own.
    void Show() {
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
};

TEST(PictureControl, TransparentLeavesOutTheColourOfTheBottomLeftPixel) {
    Surface surface;
    auto* keyed = new TPictureControl(&surface.Window);
    keyed->SetTransparent(true);
    keyed->SetDesignGeometry(0, 0, 10, 10);
    keyed->SetPicture(KeyedPicture());
    auto* opaque = new TPictureControl(&surface.Window);
    opaque->SetDesignGeometry(20, 0, 10, 10);
    opaque->SetPicture(KeyedPicture());
    surface.Show();

    const QImage shown = surface.Window.grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(Qt::black));
    // The second control starts at x = 20, so this is its own pixel (1, 1), the same white that
    // the first control left out.
    EXPECT_EQ(shown.pixelColor(21, 1), QColor(Qt::white));
    // The picture as loaded is kept unchanged.
    EXPECT_EQ(keyed->Picture(), KeyedPicture());
}

// A picture decoded ahead, two at a time before the first frame or on a pool thread while the window is
// made, shows exactly as one decoded by the paint that needs it: keyed or not, from a resource or given.
TEST(PictureControl, PicturesMadeAheadShowAsThosePaintedFirst) {
    const QString cross = QStringLiteral(":/design/ErrCross");
    Surface surface;
    // One picture in three controls: Painted is left to the paint, Prepared is decoded before the
    // window is shown, Started is begun on its own first.
    struct Row {
        TPictureControl* Painted;
        TPictureControl* Prepared;
        TPictureControl* Started;
    };
    std::vector<Row> rows;
    for (const bool transparent : {false, true}) {
        for (const bool fromResource : {false, true}) {
            // Rows are at 0, 25, 50 and 75 and columns at 0, 25 and 50. With 20 by 20 controls
            // nothing overlaps, and the last row ends at 95, inside the window's 100. The fourth
            // row, index 3, is the transparent one from the resource.
            const int top = static_cast<int>(rows.size()) * 25;
            Row row{};
            int left = 0;
            for (TPictureControl** control : {&row.Painted, &row.Prepared, &row.Started}) {
                *control = new TPictureControl(&surface.Window);
                (*control)->SetTransparent(transparent);
                (*control)->SetDesignGeometry(left, top, 20, 20);
                if (fromResource) {
                    ASSERT_TRUE((*control)->SetPictureResource(cross));
                } else {
                    (*control)->SetPicture(KeyedPicture());
                }
                left += 25;
            }
            rows.push_back(row);
        }
    }
    QList<TPictureControl*> prepared;
    for (const Row& row : rows) {
        row.Started->StartScreenPicture();
        // The started controls are handed over as well, so the call below also meets pictures
        // already begun, whether finished by then or not.
        prepared << row.Prepared << row.Started;
    }
    // Must come before Show(), or the first paint would decode the pictures itself and the columns
    // would not differ in how they were made.
    TPictureControl::PrepareScreenPictures(prepared);
    surface.Show();

    const QImage shown = surface.Window.grab().toImage();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QImage painted = shown.copy(rows[i].Painted->geometry());
        EXPECT_EQ(shown.copy(rows[i].Prepared->geometry()), painted) << "row " << i;
        EXPECT_EQ(shown.copy(rows[i].Started->geometry()), painted) << "row " << i;
    }
    // The cross is keyed: the red surface shows through around it.
    EXPECT_EQ(shown.pixelColor(rows[3].Painted->geometry().topLeft()), QColor(Qt::red));
}

// A stored picture is read where its resource lies: the control holds what Qt's own reading of the
// resource gives, in each stored format; a name with no picture gets none.
TEST(PictureControl, AStoredPictureIsWhatQtReadsFromIt) {
    for (const QString& resource : {QStringLiteral(":/design/InstallDeviceStep1IB"), // JPEG
                                    QStringLiteral(":/design/INPUTERRMARK")}) {      // BMP
        TPictureControl control;
        ASSERT_TRUE(control.SetPictureResource(resource));
        EXPECT_EQ(control.Picture(), QImage(resource)) << resource.toStdString();
    }
    TPictureControl none;
    EXPECT_FALSE(none.SetPictureResource(QStringLiteral(":/design/NoSuchPicture")));
}

TEST(PictureControl, AutoSizeTakesTheSizeOfThePicture) {
    Surface surface;
    auto* sized = new TPictureControl(&surface.Window);
    sized->SetAutoSize(true);
    sized->SetDesignGeometry(0, 0, 50, 50);
    // The pixels of this image are uninitialised, which does no harm as only its size is looked
    // at.
    sized->SetPicture(QImage(30, 20, QImage::Format_RGB888));
    EXPECT_EQ(sized->size(), QSize(30, 20));
    // The design size keeps the 50 by 50 it was given, although the control itself has shrunk to
    // 30 by 20.
    EXPECT_EQ(sized->DesignSize(), QSize(50, 50));

    auto* fixed = new TPictureControl(&surface.Window);
    fixed->SetDesignGeometry(0, 0, 50, 50);
    fixed->SetPicture(QImage(30, 20, QImage::Format_RGB888));
    EXPECT_EQ(fixed->size(), QSize(50, 50));
}

TEST(PictureControl, ADisabledPictureLetsClicksAndMovesThroughToWhatLiesBeneath) {
    Surface surface;
    auto* beneath = new TPictureControl(&surface.Window);
    beneath->SetDesignGeometry(0, 0, 60, 60);
    // A sibling made later lies on top, so this one covers 10 to 39 of the first both ways. Qt
    // hands an ignored mouse event to the parent and not to a sibling, so letting it through takes
    // more than ignoring it.
    auto* above = new TPictureControl(&surface.Window);
    above->SetDesignGeometry(10, 10, 30, 30);
    above->setEnabled(false);
    surface.Show();

    QSignalSpy beneathClicks(beneath, &TPictureControl::Clicked);
    QSignalSpy beneathMoves(beneath, &TPictureControl::MouseMoved);
    QSignalSpy aboveClicks(above, &TPictureControl::Clicked);
    testsupport::Click(above);
    EXPECT_EQ(beneathClicks.count(), 1);
    // At least one, since the number of moves that go with a click is not fixed.
    EXPECT_GE(beneathMoves.count(), 1);
    EXPECT_EQ(aboveClicks.count(), 0);

    above->setEnabled(true);
    testsupport::Click(above);
    EXPECT_EQ(aboveClicks.count(), 1);
    EXPECT_EQ(beneathClicks.count(), 1);
}

TEST(PictureControl, AButtonFaceIsDrawnFadedWhileDisabled) {
    Surface surface;
    auto* button = new TPictureControl(&surface.Window);
    button->SetFadeWhenDisabled(true);
    button->SetDesignGeometry(0, 0, 10, 10);
    button->SetPicture(KeyedPicture());
    surface.Show();

    EXPECT_EQ(surface.Window.grab().toImage().pixelColor(4, 4), QColor(Qt::black));
    button->setEnabled(false);
    const QColor faded = surface.Window.grab().toImage().pixelColor(4, 4);
    // Black over red 255 gives 255 * (1 - opacity) in the red channel, so more than 60 means the
    // face is drawn at less than about 76 percent.
    EXPECT_GT(faded.red(), 60) << "black on red, faded, shows the red through";
    button->setEnabled(true);
    // Back to full black: fading belongs to the drawing and must not have changed the picture
    // held.
    EXPECT_EQ(surface.Window.grab().toImage().pixelColor(4, 4), QColor(Qt::black));
}

TEST(PictureControl, AClickNeedsPressAndReleaseOnTheControl) {
    Surface surface;
    auto* picture = new TPictureControl(&surface.Window);
    picture->SetDesignGeometry(0, 0, 30, 30);
    surface.Show();
    QSignalSpy clicks(picture, &TPictureControl::Clicked);

    QWindow* window = surface.Window.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 10));
    // Qt delivers the release to the control that took the press, even out here at (80, 80), so
    // the control has to check the position itself before it counts a click.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
