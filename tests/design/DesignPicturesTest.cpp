// Checks the design pictures compiled into orvane_design_pictures: that a program linking the library
// finds every one of them under ":/design/", in its size and format, with its twin drawn at twice the
// size (":/design/<name>@2x"), and that the places other pictures are laid over have the colours those
// pictures are drawn for.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb BrandBlue = qRgb(0, 81, 140);
constexpr QRgb Panel = qRgb(234, 242, 247);       // sidebar and footer
constexpr QRgb MarkKey = qRgb(205, 223, 233);     // left out by the picture control
constexpr QRgb ErrorRed = qRgb(148, 20, 21);      // the input error mark
constexpr QRgb CrossRed = qRgb(200, 30, 30);      // the failure cross
constexpr QRgb AccentOrange = qRgb(230, 126, 34); // the cable or port of a cabling step

QString ResourcePath(const char* name) {
    return QStringLiteral(":/design/") + QLatin1StringView(name);
}

QImage Load(const char* name) {
    return QImage(ResourcePath(name));
}

int Distance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

std::string Describe(QRgb c) {
    return "RGB(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," +
           std::to_string(qBlue(c)) + ")";
}

// Every pixel of the grid over [x0, x1) x [y0, y1) with the given step is within tolerance of colour.
testing::AssertionResult RegionHasColour(const QImage& image, int x0, int y0, int x1, int y1, int step,
                                         QRgb colour, int tolerance) {
    if (image.isNull()) {
        return testing::AssertionFailure() << "no picture";
    }
    for (int y = y0; y < y1; y += step) {
        for (int x = x0; x < x1; x += step) {
            const QRgb found = image.pixel(x, y);
            if (Distance(found, colour) > tolerance) {
                return testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << Describe(found) << ", expected "
                       << Describe(colour) << " within " << tolerance;
            }
        }
    }
    return testing::AssertionSuccess();
}

int CountNear(const QImage& image, QRgb colour, int tolerance) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += Distance(image.pixel(x, y), colour) <= tolerance ? 1 : 0;
        }
    }
    return count;
}

struct Picture {
    const char* Name;
    int Width;
    int Height;
    const char* Format;
};

const Picture Pictures[] = {
    {"InstallDeviceBG0IB", 720, 480, "jpeg"},
    {"InternetSettingBG0IB", 720, 480, "jpeg"},
    {"NetworkStatusBG0IB", 720, 480, "jpeg"},
    {"InstallDeviceStep1IB", 520, 200, "jpeg"},
    {"InstallDeviceStep2IB", 520, 200, "jpeg"},
    {"InstallDeviceStep3IB", 520, 200, "jpeg"},
    {"NetworkStatusStep1ImgIB", 390, 135, "jpeg"},
    {"ErrCross", 24, 24, "jpeg"},
    {"ClientIB", 498, 196, "jpeg"},
    {"CaptionIB", 498, 23, "jpeg"},
    {"CaptionXIB", 18, 17, "jpeg"},
    {"INPUTERRMARK", 12, 12, "bmp"},
};

// Shown in the test log in place of the bytes of the parameter.
void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.Name << " " << picture.Width << "x" << picture.Height << " " << picture.Format;
}

// Test names: the picture's name.
std::string NameOfPicture(const testing::TestParamInfo<const char*>& tested) {
    return tested.param;
}
std::string NameOfPictureParam(const testing::TestParamInfo<Picture>& tested) {
    return tested.param.Name;
}

class DesignPicture : public testing::TestWithParam<Picture> {};

TEST_P(DesignPicture, IsCompiledInWithItsSizeAndFormat) {
    const Picture& picture = GetParam();
    QImageReader reader(ResourcePath(picture.Name));
    EXPECT_EQ(reader.format().toStdString(), picture.Format);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), picture.Width);
    EXPECT_EQ(image.height(), picture.Height);
}

// The twin for screens of device pixel ratio 2: the same format at twice the size, read by Qt as a
// picture of ratio 2, showing the same (its 2 x 2 blocks averaged come close to the picture) but drawn
// at its own pixels, not enlarged by repeating them.
TEST_P(DesignPicture, HasATwinDrawnAtTwiceTheSize) {
    const Picture& picture = GetParam();
    const QString twinPath = ResourcePath(picture.Name) + QStringLiteral("@2x");
    QImageReader reader(twinPath);
    EXPECT_EQ(reader.format().toStdString(), picture.Format);
    const QImage twin = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(twin.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(twin.devicePixelRatio(), 2.0);
    const QImage single = Load(picture.Name).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(twin.width(), 2 * picture.Width);
    ASSERT_EQ(twin.height(), 2 * picture.Height);
    ASSERT_EQ(single.size() * 2, twin.size());

    long long total = 0;
    int edges = 0;
    for (int y = 0; y < single.height(); ++y) {
        for (int x = 0; x < single.width(); ++x) {
            int r = 0;
            int g = 0;
            int b = 0;
            for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
                const QRgb p = twin.pixel(2 * x + d.x(), 2 * y + d.y());
                r += qRed(p);
                g += qGreen(p);
                b += qBlue(p);
            }
            total += Distance(qRgb(r / 4, g / 4, b / 4), single.pixel(x, y));
            edges +=
                x + 1 < single.width() && Distance(single.pixel(x, y), single.pixel(x + 1, y)) > 16 ? 1 : 0;
        }
    }
    EXPECT_LT(double(total) / (single.width() * single.height()), 12.0) << "the twin shows something else";

    const QImage repeated = single.scaled(twin.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int differing = 0;
    for (int y = 0; y < twin.height(); ++y) {
        for (int x = 0; x < twin.width(); ++x) {
            differing += Distance(twin.pixel(x, y), repeated.pixel(x, y)) > 16 ? 1 : 0;
        }
    }
    EXPECT_GT(differing, edges / 2) << "the twin is the picture with its pixels repeated";
}

INSTANTIATE_TEST_SUITE_P(All, DesignPicture, testing::ValuesIn(Pictures), NameOfPictureParam);

TEST(InputErrorMark, IsA24BitBmpWithAnExactKeyColourAndADarkRedArrowPointingRight) {
    QFile file(ResourcePath("INPUTERRMARK"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 30);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24) << "bits per pixel";

    const QImage mark = QImage::fromData(bytes);
    ASSERT_EQ(mark.size(), QSize(12, 12));
    EXPECT_EQ(mark.pixel(0, 11), MarkKey) << Describe(mark.pixel(0, 11));
    EXPECT_GE(CountNear(mark, ErrorRed, 24), 12);

    // The arrow head is taller than its shaft: more red rows right of the middle than left of it.
    const auto redRows = [&mark](int x) {
        int rows = 0;
        for (int y = 0; y < mark.height(); ++y) {
            rows += Distance(mark.pixel(x, y), ErrorRed) <= 60 ? 1 : 0;
        }
        return rows;
    };
    EXPECT_GT(redRows(7), redRows(3));
    EXPECT_GT(redRows(3), 0);

    // The twin keeps the exact key colour at its bottom-left pixel, which the program leaves out.
    const QImage twin(ResourcePath("INPUTERRMARK") + QStringLiteral("@2x"));
    ASSERT_EQ(twin.size(), QSize(24, 24));
    EXPECT_EQ(twin.pixel(0, 23), MarkKey) << Describe(twin.pixel(0, 23));
}

const char* const PageBackgrounds[] = {"InstallDeviceBG0IB", "InternetSettingBG0IB", "NetworkStatusBG0IB"};

class PageBackground : public testing::TestWithParam<const char*> {};

TEST_P(PageBackground, HasFlatColoursWhereTheOtherPicturesStand) {
    const QImage page = Load(GetParam());
    ASSERT_EQ(page.size(), QSize(720, 480));
    // Content area 0,132-520,410, a few pixels in from its edges.
    EXPECT_TRUE(RegionHasColour(page, 4, 136, 516, 406, 6, White, 2));
    // Sidebar 520,56-720,410 and footer 0,410-720,480, in from their edges and the lines along them.
    EXPECT_TRUE(RegionHasColour(page, 528, 64, 716, 404, 6, Panel, 4));
    EXPECT_TRUE(RegionHasColour(page, 4, 416, 716, 476, 6, Panel, 4));
    // The header band is the deep brand blue at its left end.
    EXPECT_TRUE(RegionHasColour(page, 2, 2, 20, 50, 4, BrandBlue, 12));
    // The hero band is very light blue, not the content's white.
    const QRgb hero = page.pixel(150, 60);
    EXPECT_LE(Distance(hero, qRgb(240, 246, 250)), 4) << Describe(hero);
}

INSTANTIATE_TEST_SUITE_P(All, PageBackground, testing::ValuesIn(PageBackgrounds), NameOfPicture);

TEST(PageBackgrounds, DifferOnlyInThePageIcon) {
    // The page icon stands in the hero band around (468, 94).
    const QRect icon(430, 56, 80, 76);
    std::vector<QImage> pages;
    for (const char* name : PageBackgrounds) {
        pages.push_back(Load(name));
        ASSERT_EQ(pages.back().size(), QSize(720, 480)) << name;
    }
    for (std::size_t a = 0; a < pages.size(); ++a) {
        for (std::size_t b = a + 1; b < pages.size(); ++b) {
            int largestOutside = 0;
            int differentInside = 0;
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 720; ++x) {
                    const int d = Distance(pages[a].pixel(x, y), pages[b].pixel(x, y));
                    if (icon.contains(x, y)) {
                        differentInside += d > 40 ? 1 : 0;
                    } else {
                        largestOutside = std::max(largestOutside, d);
                    }
                }
            }
            EXPECT_LE(largestOutside, 8) << PageBackgrounds[a] << " and " << PageBackgrounds[b];
            EXPECT_GE(differentInside, 100) << PageBackgrounds[a] << " and " << PageBackgrounds[b];
        }
    }
}

const char* const Illustrations[] = {"InstallDeviceStep1IB", "InstallDeviceStep2IB", "InstallDeviceStep3IB"};

class CablingIllustration : public testing::TestWithParam<const char*> {};

TEST_P(CablingIllustration, IsDrawnOnWhiteWithTheStepInTheAccentColour) {
    const QImage picture = Load(GetParam());
    ASSERT_EQ(picture.size(), QSize(520, 200));
    EXPECT_TRUE(RegionHasColour(picture, 0, 0, 520, 6, 3, White, 2));
    EXPECT_TRUE(RegionHasColour(picture, 0, 192, 520, 200, 3, White, 2));
    EXPECT_GE(CountNear(picture, AccentOrange, 24), 300);
}

INSTANTIATE_TEST_SUITE_P(All, CablingIllustration, testing::ValuesIn(Illustrations), NameOfPicture);

TEST(StatusDiagram, FailureCrossPlacesFallOnTheGlobeAndOnTheTwoLines) {
    const QImage diagram = Load("NetworkStatusStep1ImgIB");
    ASSERT_EQ(diagram.size(), QSize(390, 135));
    EXPECT_TRUE(RegionHasColour(diagram, 0, 0, 390, 30, 3, White, 2));
    // Both lines run unbroken at y = 82 between the globe, the router and the computer.
    const auto inked = [&diagram](int x, int y) {
        return Distance(diagram.pixel(x, y), White) > 60;
    };
    for (int x = 66; x <= 148; ++x) {
        EXPECT_TRUE(inked(x, 82)) << "WAN line at x " << x;
    }
    for (int x = 227; x <= 288; ++x) {
        EXPECT_TRUE(inked(x, 82)) << "LAN line at x " << x;
    }
    // Centres of the three 24 x 24 places: on the globe, on the WAN line, on the LAN line; above and
    // below the lines the places are white, so a cross there reads as lying on the line.
    for (const QPoint corner : {QPoint(20, 70), QPoint(109, 70), QPoint(235, 70)}) {
        EXPECT_TRUE(inked(corner.x() + 12, corner.y() + 12)) << corner.x();
    }
    for (const QPoint corner : {QPoint(109, 70), QPoint(235, 70)}) {
        EXPECT_TRUE(
            RegionHasColour(diagram, corner.x(), corner.y(), corner.x() + 24, corner.y() + 7, 1, White, 4));
        EXPECT_TRUE(RegionHasColour(diagram, corner.x(), corner.y() + 17, corner.x() + 24, corner.y() + 24, 1,
                                    White, 4));
    }
    // The globe covers its whole place: the corners of that square are tinted, not white.
    for (const QPoint corner : {QPoint(20, 70), QPoint(43, 70), QPoint(20, 93), QPoint(43, 93)}) {
        EXPECT_GT(Distance(diagram.pixel(corner), White), 12) << corner.x() << "," << corner.y();
    }
}

TEST(FailureCross, IsARedDiscWithAWhiteCrossOnWhite) {
    const QImage cross = Load("ErrCross");
    ASSERT_EQ(cross.size(), QSize(24, 24));
    for (const QPoint corner : {QPoint(0, 0), QPoint(23, 0), QPoint(0, 23), QPoint(23, 23)}) {
        EXPECT_LE(Distance(cross.pixel(corner), White), 6) << Describe(cross.pixel(corner));
    }
    EXPECT_LE(Distance(cross.pixel(12, 3), CrossRed), 24) << Describe(cross.pixel(12, 3));
    EXPECT_LE(Distance(cross.pixel(3, 12), CrossRed), 24) << Describe(cross.pixel(3, 12));
    EXPECT_LE(Distance(cross.pixel(12, 12), White), 40) << Describe(cross.pixel(12, 12));
}

TEST(DialogBody, HasAFlatWhiteMessageAreaInsideABrandBlueFrame) {
    const QImage body = Load("ClientIB");
    ASSERT_EQ(body.size(), QSize(498, 196));
    EXPECT_TRUE(RegionHasColour(body, 65, 24, 490, 135, 3, White, 2));
    // The frame: the left, right and bottom edges are drawn in brand blue (the caption covers the top).
    for (int y = 30; y < 190; y += 20) {
        EXPECT_LE(Distance(body.pixel(0, y), BrandBlue), 60) << "left edge at y " << y;
        EXPECT_LE(Distance(body.pixel(497, y), BrandBlue), 60) << "right edge at y " << y;
    }
    for (int x = 10; x < 490; x += 40) {
        EXPECT_LE(Distance(body.pixel(x, 195), BrandBlue), 60) << "bottom edge at x " << x;
    }
    // The information sign around (34, 60).
    EXPECT_LE(Distance(body.pixel(26, 60), BrandBlue), 24) << Describe(body.pixel(26, 60));
}

TEST(DialogCaption, IsFlatBrandBlueUnderTheCloseCrossWithTheWordmarkAtTheLeft) {
    const QImage caption = Load("CaptionIB");
    ASSERT_EQ(caption.size(), QSize(498, 23));
    EXPECT_TRUE(RegionHasColour(caption, 150, 0, 498, 23, 2, BrandBlue, 4));
    const QImage wordmark = caption.copy(8, 3, 60, 17);
    EXPECT_GE(CountNear(wordmark, White, 40), 40);
}

TEST(DialogCloseCross, IsAWhiteCrossOnBlue) {
    const QImage cross = Load("CaptionXIB");
    ASSERT_EQ(cross.size(), QSize(18, 17));
    for (const QPoint corner : {QPoint(0, 0), QPoint(17, 0), QPoint(0, 16), QPoint(17, 16)}) {
        const QRgb found = cross.pixel(corner);
        EXPECT_LE(std::min(Distance(found, BrandBlue), Distance(found, qRgb(30, 110, 170))), 24)
            << Describe(found);
    }
    EXPECT_LE(Distance(cross.pixel(9, 8), White), 40) << Describe(cross.pixel(9, 8));
    EXPECT_GT(Distance(cross.pixel(9, 3), White), 60) << Describe(cross.pixel(9, 3));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
