// Checks the language resource files as the wizard uses them: every picture is there under its name,
// at 1x and at 2x ("<name>@2x"), has the size of the control that shows it (twice it each way at 2x),
// keeps its words off its edges and off the places where the program puts edit boxes, radio buttons and
// error marks, and under a panel that the program lays over it, at both sizes; the 2x picture is drawn
// at 2x, not enlarged from the 1x one; and the words a screen reader says are there for every picture.
// Checks that every catalogue holds the texts of the English one, and that the renderer refuses a text
// that does not fit instead of cutting it. The languages are the rows of the language table
// (resources/languages.json).
//
// The 1x pictures lie in Res<CODE>.rcc with the spoken texts, their twins drawn at 2x in Res<CODE>@2x.rcc.
//
// Usage: catalog_test [folder with the Res<CODE>.rcc and Res<CODE>@2x.rcc files]

#include "resources/LanguageRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QResource>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

// Beside LanguageRow, where GoogleTest looks for it: a case is named by its catalogue.
void PrintTo(const LanguageRow& row, std::ostream* os) {
    *os << row.Catalog;
}

namespace {

QString gLanguageDir = QStringLiteral(ORVANE_LANGUAGE_DIR);
QSet<QString> gRegistered;

// The language files the build makes, one per row of the language table, by their code: the part of
// the file name between "Res" and ".rcc" ("EN", "FR", ... "Cz", "GK"). Each file is registered under
// "/lang/<code>", and the code names the test cases.
const std::vector<const char*>& LanguageCodes() {
    static const std::vector<std::string> Codes = [] {
        std::vector<std::string> list;
        for (const LanguageRow& row : LanguageRows) {
            const std::string_view file = row.FileName;
            list.emplace_back(file.substr(3, file.size() - 3 - 4));
        }
        return list;
    }();
    static const std::vector<const char*> Pointers = [] {
        std::vector<const char*> list;
        for (const std::string& code : Codes)
            list.push_back(code.c_str());
        return list;
    }();
    return Pointers;
}

// Words must keep this many rows and columns from every edge of their picture.
constexpr int Edge = 2;

constexpr QRgb WhiteColour = qRgb(255, 255, 255);
constexpr QRgb SidebarColour = qRgb(234, 242, 247);
constexpr QRgb PanelColour = qRgb(204, 223, 233);
constexpr QRgb ErrorRedColour = qRgb(148, 20, 21);

enum class Kind { ButtonFace, Words };

// The room each picture's control gives it, and the colour behind it (the program makes the colour
// of the bottom-left pixel transparent, so it must be that colour).
struct Room {
    const char* Name;
    int Width;
    int Height;
    bool HeightUpTo; // the height may be smaller
    QRgb Background;
    Kind RoomKind;
};

const Room Rooms[] = {
    {"BTNEXIT", 67, 26, false, SidebarColour, Kind::ButtonFace},
    {"BTNEXITOVER", 67, 26, false, SidebarColour, Kind::ButtonFace},
    {"BTNBACK", 70, 26, false, SidebarColour, Kind::ButtonFace},
    {"BTNBACKOVER", 70, 26, false, SidebarColour, Kind::ButtonFace},
    {"BTNNEXT", 70, 26, false, SidebarColour, Kind::ButtonFace},
    {"BTNNEXTOVER", 70, 26, false, SidebarColour, Kind::ButtonFace},
    {"BTNLASTEXIT", 131, 50, false, WhiteColour, Kind::ButtonFace},
    {"BTNLASTEXITOVER", 131, 50, false, WhiteColour, Kind::ButtonFace},

    {"IDSTEPLIST", 180, 66, false, SidebarColour, Kind::Words},
    {"ISSTEPLIST", 180, 66, false, SidebarColour, Kind::Words},
    {"NSSTEPLIST", 180, 66, false, SidebarColour, Kind::Words},

    {"IDSTEP1MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"IDSTEP2MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"IDSTEP3MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"IDSTEP4MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"ISSTEP0MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"ISSTEP1MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"ISSTEP2MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"ISSTEP3MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"ISSTEP4MSG", 180, 262, false, SidebarColour, Kind::Words},
    {"NSSTEP1MSG", 180, 262, false, SidebarColour, Kind::Words},

    {"IDP1MSG", 519, 70, false, WhiteColour, Kind::Words},
    {"IDP2MSG", 519, 70, false, WhiteColour, Kind::Words},
    {"IDP3MSG", 519, 70, false, WhiteColour, Kind::Words},
    {"IDP4MSG", 519, 70, false, WhiteColour, Kind::Words},
    {"ISP0MSG", 519, 70, false, WhiteColour, Kind::Words},
    {"ISP4MSG1", 519, 70, false, WhiteColour, Kind::Words},
    {"ISP4MSG2", 519, 70, false, WhiteColour, Kind::Words},
    {"NSP1MSG", 519, 70, false, WhiteColour, Kind::Words},
    {"NSP2MSG", 519, 185, true, WhiteColour, Kind::Words},
    {"NSP2NOTEDOUBLENAT", 356, 96, false, WhiteColour, Kind::Words},
    {"NSP2NOTESHAREDADDR", 356, 96, false, WhiteColour, Kind::Words},

    {"ISWAN1PL", 440, 260, false, PanelColour, Kind::Words},
    {"ISWAN2PL", 440, 260, false, PanelColour, Kind::Words},
    {"ISSTATICPL", 440, 260, false, PanelColour, Kind::Words},
    {"ISPPPOEPL", 440, 260, false, PanelColour, Kind::Words},
    {"ISPPTPPL", 440, 260, false, PanelColour, Kind::Words},
    {"ISL2TPPL", 440, 260, false, PanelColour, Kind::Words},
    {"ISBIGPONDPL", 440, 260, false, PanelColour, Kind::Words},
    {"ISTELIAPL", 440, 260, false, PanelColour, Kind::Words},
    {"ISWLANPL", 460, 270, false, PanelColour, Kind::Words},

    {"WEPKEY", 165, 25, false, PanelColour, Kind::Words},
    {"WPAKEY", 165, 25, false, PanelColour, Kind::Words},
    {"WEPKEYDESC", 135, 25, false, PanelColour, Kind::Words},
    {"WPAKEYDESC", 135, 25, false, PanelColour, Kind::Words},
    {"WEPKEYDESCERR", 135, 25, false, PanelColour, Kind::Words},
    {"WPAKEYDESCERR", 135, 25, false, PanelColour, Kind::Words},

    {"ERRIDLAN", 424, 73, false, WhiteColour, Kind::Words},
    {"ERRIDDHCP", 424, 73, false, WhiteColour, Kind::Words},
    {"ERRIDDHCPMANUAL", 424, 110, false, WhiteColour, Kind::Words},
    {"ERRIDDHCPDENIED", 424, 110, false, WhiteColour, Kind::Words},
    {"ERRIDLOGIN", 424, 73, false, WhiteColour, Kind::Words},
    {"ERRIDPWD", 424, 106, false, WhiteColour, Kind::Words},
    {"ERRIDWAN", 424, 73, false, WhiteColour, Kind::Words},
    {"ERRIDRESET", 424, 73, false, WhiteColour, Kind::Words},
    {"ERRNSSETTING", 424, 73, false, WhiteColour, Kind::Words},
    {"ERRNSDNS", 424, 73, false, WhiteColour, Kind::Words},
    {"ERRNSPROXY", 424, 106, false, WhiteColour, Kind::Words},
    {"ERRNSSUPPORT", 424, 73, false, WhiteColour, Kind::Words},
};

// Failures name the picture rather than dump the parameter's bytes.
void PrintTo(const Room& room, std::ostream* os) {
    *os << room.Name;
}

// The scales the pictures are drawn at: 1x, and 2x for screens of device pixel ratio 2.
const int Scales[] = {1, 2};

QString ResourcePath(const char* language, const char* name, int scale = 1) {
    const QString path = u":/lang/%1/%2"_s.arg(QLatin1StringView(language), QLatin1StringView(name));
    return scale == 1 ? path : u"%1@%2x"_s.arg(path).arg(scale);
}

QRect Scaled(const QRect& rect, int scale) {
    return QRect(rect.topLeft() * scale, rect.size() * scale);
}

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

QRgb BackgroundOf(const QImage& image) {
    return image.pixel(0, image.height() - 1);
}

// Pixels in the rectangle that differ clearly from the background: words, lines, shapes.
int InkIn(const QImage& image, const QRect& rect, int threshold = 96) {
    const QRgb background = BackgroundOf(image);
    int count = 0;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Distance(image.pixel(x, y), background) > threshold)
                ++count;
    return count;
}

// Pixels in the rectangle that are not exactly the background colour.
int AnythingIn(const QImage& image, const QRect& rect) {
    return InkIn(image, rect, 0);
}

std::string Text(const QString& s) {
    return s.toStdString();
}

class LanguagePicture : public testing::TestWithParam<std::tuple<const char*, Room, int>> {
protected:
    void SetUp() override {
        const auto& [language, room, scale] = GetParam();
        ASSERT_TRUE(gRegistered.contains(QLatin1StringView(language)))
            << "Res" << language << ".rcc or Res" << language << "@2x.rcc could not be registered from "
            << Text(gLanguageDir);
        path_ = ResourcePath(language, room.Name, scale);
        s_ = scale;
    }
    QString path_;
    int s_ = 1; // the scale: every size and place of the room is s times as large
};

TEST_P(LanguagePicture, IsPresentAsRgbPngOfItsRoomsSize) {
    const Room& room = std::get<1>(GetParam());
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing: " << Text(path_);
    const QByteArray png = file.readAll();
    // Signature, then the IHDR chunk: bit depth at byte 24, colour type at byte 25 (2: RGB, no alpha).
    ASSERT_GT(png.size(), 26);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << Text(path_) << " is not a PNG";
    EXPECT_EQ(png.at(24), 8) << "bits per channel";
    EXPECT_EQ(png.at(25), 2) << "colour type: 24-bit RGB without alpha expected";

    const QImage image = QImage::fromData(png);
    ASSERT_FALSE(image.isNull()) << Text(path_) << " does not decode";
    EXPECT_EQ(image.width(), room.Width * s_);
    if (room.HeightUpTo) {
        EXPECT_LE(image.height(), room.Height * s_);
        EXPECT_GE(image.height(), room.Height * s_ / 2);
    } else {
        EXPECT_EQ(image.height(), room.Height * s_);
    }
    EXPECT_EQ(BackgroundOf(image), room.Background)
        << "the bottom-left pixel is the colour the program makes transparent";
}

TEST_P(LanguagePicture, HoldsWordsAndKeepsThemOffItsEdges) {
    const Room& room = std::get<1>(GetParam());
    const QImage image(path_);
    ASSERT_FALSE(image.isNull()) << Text(path_);
    EXPECT_GT(InkIn(image, image.rect()), 20 * s_ * s_) << "the picture is blank";
    if (room.RoomKind == Kind::ButtonFace)
        return; // a button face is drawn to its edges; its border is checked below
    const int w = image.width();
    const int h = image.height();
    const int edge = Edge * s_;
    EXPECT_EQ(AnythingIn(image, QRect(0, 0, w, edge)), 0) << "top rows";
    EXPECT_EQ(AnythingIn(image, QRect(0, h - edge, w, edge)), 0) << "bottom rows";
    EXPECT_EQ(AnythingIn(image, QRect(0, 0, edge, h)), 0) << "left columns";
    EXPECT_EQ(AnythingIn(image, QRect(w - edge, 0, edge, h)), 0) << "right columns";
}

// A button face is a rounded box with a 1-pixel outline (2 pixels at 2x); its words keep off the
// outline: the rows and columns just inside it, away from the rounded corners, hold the face's fill
// colour only.
TEST_P(LanguagePicture, ButtonWordsKeepOffTheOutline) {
    const Room& room = std::get<1>(GetParam());
    if (room.RoomKind != Kind::ButtonFace)
        GTEST_SKIP() << "not a button face";
    const QImage image(path_);
    ASSERT_FALSE(image.isNull()) << Text(path_);
    const int w = image.width();
    const int h = image.height();
    const int corner = 8 * s_; // clear of the largest corner radius (6) and its antialiasing
    const int edge = Edge * s_;
    const QRgb fill = image.pixel(s_, h / 2);
    const QRect inside[] = {
        QRect(corner, s_, w - 2 * corner, edge),            // below the top outline
        QRect(corner, h - s_ - edge, w - 2 * corner, edge), // above the bottom outline
        QRect(s_, corner, edge, h - 2 * corner),            // right of the left outline
        QRect(w - s_ - edge, corner, edge, h - 2 * corner), // left of the right outline
    };
    for (const QRect& band : inside)
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                ASSERT_EQ(image.pixel(x, y), fill) << "ink at " << x << "," << y << " inside the outline";
}

// The 2x picture is drawn at 2x, not enlarged from the 1x one: it differs from the 1x picture enlarged
// by repeating each pixel (or by smoothing it) wherever an edge of a letter or a line runs; every edge of
// the 1x picture makes two or more pixels of difference. (That both show the same words in the same
// lines holds by construction: the renderer lays each text out once and draws it at both scales.)
TEST_P(LanguagePicture, TwiceIsDrawnAtTwiceNotEnlarged) {
    const auto& [language, room, scale] = GetParam();
    if (scale == 1)
        GTEST_SKIP() << "the 1x picture itself";
    const QImage single = QImage(ResourcePath(language, room.Name)).convertToFormat(QImage::Format_RGB32);
    const QImage twice = QImage(path_).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(single.isNull());
    ASSERT_EQ(twice.size(), single.size() * 2);

    int edges = 0; // pixels of the 1x picture that differ clearly from their right neighbour
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x + 1 < single.width(); ++x)
            edges += Distance(single.pixel(x, y), single.pixel(x + 1, y)) > 48 ? 1 : 0;
    ASSERT_GT(edges, 0);
    const auto differing = [&twice](const QImage& other) {
        int count = 0;
        for (int y = 0; y < twice.height(); ++y)
            for (int x = 0; x < twice.width(); ++x)
                count += Distance(twice.pixel(x, y), other.pixel(x, y)) > 48 ? 1 : 0;
        return count;
    };
    const QImage repeated = single.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage smoothed = single.scaled(twice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(differing(repeated), edges) << "the 2x picture is the 1x one with its pixels repeated";
    EXPECT_GT(differing(smoothed), edges) << "the 2x picture is the 1x one enlarged";
}

std::string PictureTestName(const testing::TestParamInfo<std::tuple<const char*, Room, int>>& info) {
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name + "_" +
           std::to_string(std::get<2>(info.param)) + "x";
}

INSTANTIATE_TEST_SUITE_P(Catalog, LanguagePicture,
                         testing::Combine(testing::ValuesIn(LanguageCodes()), testing::ValuesIn(Rooms),
                                          testing::ValuesIn(Scales)),
                         PictureTestName);

// ---------------------------------------------------------------------------------------------------

struct FacePair {
    const char* Normal;
    const char* Over;
};

const FacePair FacePairs[] = {
    {"BTNEXIT", "BTNEXITOVER"},
    {"BTNBACK", "BTNBACKOVER"},
    {"BTNNEXT", "BTNNEXTOVER"},
    {"BTNLASTEXIT", "BTNLASTEXITOVER"},
};

void PrintTo(const FacePair& pair, std::ostream* os) {
    *os << pair.Normal << "/" << pair.Over;
}

class ButtonFaces : public testing::TestWithParam<std::tuple<const char*, FacePair, int>> {};

TEST_P(ButtonFaces, OverFaceDiffersVisiblyFromNormalFace) {
    const auto& [language, pair, scale] = GetParam();
    const QImage normal(ResourcePath(language, pair.Normal, scale));
    const QImage over(ResourcePath(language, pair.Over, scale));
    ASSERT_FALSE(normal.isNull());
    ASSERT_FALSE(over.isNull());
    ASSERT_EQ(normal.size(), over.size());
    int differing = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x)
            if (Distance(normal.pixel(x, y), over.pixel(x, y)) > 45)
                ++differing;
    const int area = normal.width() * normal.height();
    EXPECT_GT(differing, area / 3) << differing << " of " << area << " pixels differ";
    EXPECT_EQ(BackgroundOf(normal), BackgroundOf(over)) << "both faces stand on the same background";
}

std::string FaceTestName(const testing::TestParamInfo<std::tuple<const char*, FacePair, int>>& info) {
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Normal + "_" +
           std::to_string(std::get<2>(info.param)) + "x";
}

INSTANTIATE_TEST_SUITE_P(Catalog, ButtonFaces,
                         testing::Combine(testing::ValuesIn(LanguageCodes()), testing::ValuesIn(FacePairs),
                                          testing::ValuesIn(Scales)),
                         FaceTestName);

// ---------------------------------------------------------------------------------------------------
// Where the program puts its own controls over a picture. Words belong beside them, never under them.

enum class Expect { Ink, Clear };

struct Area {
    const char* Picture;
    QRect Rect;
    Expect Expected;
    const char* What;
};

// A field row of a form panel: name left of the edit box at x 180, the error mark at x 0.
#define FIELD_ROW(picture, top)                                                                              \
    {picture, QRect(16, top, 157, 27), Expect::Ink, "field name left of the box at top " #top},              \
        {picture, QRect(180, top, 153, 27), Expect::Clear, "edit box at top " #top}, {                       \
        picture, QRect(0, top + 5, 12, 12), Expect::Clear, "error mark of the box at top " #top              \
    }

// A choice of a choice panel: the radio circle at x 8, the word in the 165 x 20 click area at x 25.
#define CHOICE_ROW(picture, top)                                                                             \
    {picture, QRect(25, top, 165, 20), Expect::Ink, "choice word in its click area at top " #top},           \
        {picture, QRect(0, top, 25, 20), Expect::Clear, "radio circle of the choice at top " #top}, {        \
        picture, QRect(190, top, 250, 20), Expect::Clear, "right of the click area at top " #top             \
    }

const Area Areas[] = {
    {"ISWAN1PL", QRect(16, 0, 408, 60), Expect::Ink, "title above the choices"},
    CHOICE_ROW("ISWAN1PL", 64),
    CHOICE_ROW("ISWAN1PL", 115),
    CHOICE_ROW("ISWAN1PL", 170),
    CHOICE_ROW("ISWAN1PL", 224),
    {"ISWAN2PL", QRect(16, 0, 408, 60), Expect::Ink, "title above the choices"},
    CHOICE_ROW("ISWAN2PL", 64),
    CHOICE_ROW("ISWAN2PL", 115),
    CHOICE_ROW("ISWAN2PL", 170),
    CHOICE_ROW("ISWAN2PL", 224),

    {"ISSTATICPL", QRect(16, 0, 408, 90), Expect::Ink, "title above the fields"},
    FIELD_ROW("ISSTATICPL", 95),
    FIELD_ROW("ISSTATICPL", 123),
    FIELD_ROW("ISSTATICPL", 151),
    FIELD_ROW("ISSTATICPL", 179),
    FIELD_ROW("ISSTATICPL", 207),

    {"ISPPPOEPL", QRect(16, 0, 408, 90), Expect::Ink, "title above the fields"},
    FIELD_ROW("ISPPPOEPL", 95),
    FIELD_ROW("ISPPPOEPL", 123),
    FIELD_ROW("ISPPPOEPL", 151),
    {"ISPPPOEPL", QRect(338, 151, 98, 27), Expect::Ink, "hint after the service name box"},

    {"ISPPTPPL", QRect(16, 0, 408, 90), Expect::Ink, "title above the fields"},
    FIELD_ROW("ISPPTPPL", 95),
    FIELD_ROW("ISPPTPPL", 123),
    FIELD_ROW("ISPPTPPL", 151),
    FIELD_ROW("ISPPTPPL", 179),
    FIELD_ROW("ISPPTPPL", 207),

    {"ISL2TPPL", QRect(16, 0, 408, 52), Expect::Ink, "title above the address mode"},
    {"ISL2TPPL", QRect(16, 56, 125, 20), Expect::Ink, "caption of the address mode"},
    {"ISL2TPPL", QRect(144, 61, 13, 12), Expect::Clear, "radio circle of the dynamic address"},
    {"ISL2TPPL", QRect(160, 56, 100, 20), Expect::Ink, "dynamic address choice word"},
    {"ISL2TPPL", QRect(270, 61, 13, 12), Expect::Clear, "radio circle of the static address"},
    {"ISL2TPPL", QRect(286, 56, 100, 20), Expect::Ink, "static address choice word"},
    FIELD_ROW("ISL2TPPL", 80),
    FIELD_ROW("ISL2TPPL", 108),
    FIELD_ROW("ISL2TPPL", 136),
    FIELD_ROW("ISL2TPPL", 164),
    FIELD_ROW("ISL2TPPL", 192),
    FIELD_ROW("ISL2TPPL", 220),

    {"ISBIGPONDPL", QRect(16, 0, 408, 90), Expect::Ink, "title above the fields"},
    FIELD_ROW("ISBIGPONDPL", 95),
    FIELD_ROW("ISBIGPONDPL", 123),
    FIELD_ROW("ISBIGPONDPL", 151),
    {"ISBIGPONDPL", QRect(338, 151, 98, 27), Expect::Ink, "hint after the login server box"},

    {"ISTELIAPL", QRect(16, 0, 408, 90), Expect::Ink, "title above the fields"},
    FIELD_ROW("ISTELIAPL", 95),
    FIELD_ROW("ISTELIAPL", 123),

    {"ISWLANPL", QRect(16, 0, 428, 46), Expect::Ink, "title above the fields"},
    {"ISWLANPL", QRect(16, 50, 145, 27), Expect::Ink, "name of the network name box"},
    {"ISWLANPL", QRect(166, 50, 153, 27), Expect::Clear, "network name box"},
    {"ISWLANPL", QRect(166, 79, 290, 29), Expect::Ink, "hint under the network name box"},
    {"ISWLANPL", QRect(16, 111, 145, 27), Expect::Ink, "name of the channel list"},
    {"ISWLANPL", QRect(166, 111, 153, 27), Expect::Clear, "channel list"},
    {"ISWLANPL", QRect(166, 140, 290, 35), Expect::Ink, "hint under the channel list"},
    {"ISWLANPL", QRect(16, 178, 145, 27), Expect::Ink, "name of the security list"},
    {"ISWLANPL", QRect(166, 178, 153, 27), Expect::Clear, "security list"},
    {"ISWLANPL", QRect(166, 208, 153, 27), Expect::Clear, "key box"},
    {"ISWLANPL", QRect(0, 207, 166, 33), Expect::Clear, "key caption picture"},
    {"ISWLANPL", QRect(322, 215, 135, 25), Expect::Clear, "key rule picture"},
    {"ISWLANPL", QRect(0, 55, 12, 12), Expect::Clear, "error mark of the network name"},
    {"ISWLANPL", QRect(0, 215, 12, 12), Expect::Clear, "error mark of the key"},

    {"WEPKEY", QRect(16, 0, 145, 25), Expect::Ink, "caption"},
    {"WEPKEY", QRect(0, 0, 16, 25), Expect::Clear, "left of the caption"},
    {"WPAKEY", QRect(16, 0, 145, 25), Expect::Ink, "caption"},
    {"WPAKEY", QRect(0, 0, 16, 25), Expect::Clear, "left of the caption"},

    // The closing page's note on the router's WAN address lies over the bottom rows of the page's text.
    {"NSP2MSG", QRect(0, 172, 519, 13), Expect::Clear, "rows under the closing page's note"},

    {"ERRIDPWD", QRect(0, 0, 424, 78), Expect::Ink, "message above the password row"},
    {"ERRIDPWD", QRect(0, 82, 77, 22), Expect::Ink, "caption of the password box"},
    {"ERRIDPWD", QRect(80, 82, 122, 22), Expect::Clear, "password box"},
    {"ERRIDPWD", QRect(225, 82, 144, 19), Expect::Ink, "link text in its click area"},
    {"ERRIDPWD", QRect(369, 78, 55, 28), Expect::Clear, "right of the link"},
    {"ERRNSPROXY", QRect(0, 0, 424, 81), Expect::Ink, "message above the proxy row"},
    {"ERRNSPROXY", QRect(0, 85, 177, 20), Expect::Ink, "caption of the proxy box"},
    {"ERRNSPROXY", QRect(180, 85, 194, 20), Expect::Clear, "proxy box"},
};

#undef FIELD_ROW
#undef CHOICE_ROW

void PrintTo(const Area& area, std::ostream* os) {
    *os << area.Picture << " " << area.What;
}

class ControlAreas : public testing::TestWithParam<std::tuple<const char*, Area, int>> {};

TEST_P(ControlAreas, WordsStandBesideTheControls) {
    const auto& [language, area, scale] = GetParam();
    const QImage image(ResourcePath(language, area.Picture, scale));
    const QRect rect = Scaled(area.Rect, scale);
    ASSERT_FALSE(image.isNull()) << area.Picture;
    ASSERT_TRUE(image.rect().contains(rect)) << area.Picture << ": area outside the picture";
    if (area.Expected == Expect::Ink)
        EXPECT_GE(InkIn(image, rect), 8 * scale * scale) << area.Picture << ": no words in the " << area.What;
    else
        EXPECT_EQ(AnythingIn(image, rect), 0) << area.Picture << ": something drawn in the " << area.What;
}

std::string AreaTestName(const testing::TestParamInfo<std::tuple<const char*, Area, int>>& info) {
    const Area& area = std::get<1>(info.param);
    return std::string(std::get<0>(info.param)) + "_" + area.Picture + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Catalog, ControlAreas,
                         testing::Combine(testing::ValuesIn(LanguageCodes()), testing::ValuesIn(Areas),
                                          testing::ValuesIn(Scales)),
                         AreaTestName);

// A picture that stays shown when a panel is laid over it: whatever the panel leaves uncovered must hold
// no ink, or the user sees the cut-off starts or ends of its lines beside the panel.
struct Covered {
    const char* Picture;
    QPoint Place; // of the picture's control, in the window
    const char* Panel;
    QRect PanelPlace; // in the window
};

const Covered CoveredCases[] = {
    // The connection type detection's description (InternetSettingP0DescIB) stays shown under the
    // connection type panel at Internet Setting step 1.
    {"ISP0MSG", QPoint(1, 180), "ISWANAllPL", QRect(60, 135, 440, 260)},
};

void PrintTo(const Covered& covered, std::ostream* os) {
    *os << covered.Picture << " under " << covered.Panel;
}

class CoveredPictures : public testing::TestWithParam<std::tuple<const char*, Covered, int>> {};

TEST_P(CoveredPictures, InkLiesOnlyWhereThePanelCoversIt) {
    const auto& [language, covered, scale] = GetParam();
    const QImage image(ResourcePath(language, covered.Picture, scale));
    ASSERT_FALSE(image.isNull()) << covered.Picture;
    const QRect hidden =
        Scaled(covered.PanelPlace.translated(-covered.Place), scale).intersected(image.rect());
    EXPECT_GT(InkIn(image, hidden), 20 * scale * scale) << covered.Picture << ": no words under the panel";
    const QRgb background = BackgroundOf(image);
    int outside = 0;
    QPoint first;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!hidden.contains(x, y) && image.pixel(x, y) != background) {
                if (outside == 0)
                    first = QPoint(x, y);
                ++outside;
            }
    EXPECT_EQ(outside, 0) << covered.Picture << ": pixels beside " << covered.Panel << ", the first at "
                          << first.x() << "," << first.y() << "; the panel covers x " << hidden.left()
                          << " to " << hidden.right() << ", y " << hidden.top() << " to " << hidden.bottom();
}

INSTANTIATE_TEST_SUITE_P(Catalog, CoveredPictures,
                         testing::Combine(testing::ValuesIn(LanguageCodes()), testing::ValuesIn(CoveredCases),
                                          testing::ValuesIn(Scales)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param)) + "_" +
                                    std::get<1>(param.param).Picture + "_" +
                                    std::to_string(std::get<2>(param.param)) + "x";
                         });

// The error forms of the key rules are in error red, their normal forms are not.
struct RuleColour {
    const char* Picture;
    bool ErrorRed;
};

const RuleColour RuleColours[] = {
    {"WEPKEYDESC", false},
    {"WPAKEYDESC", false},
    {"WEPKEYDESCERR", true},
    {"WPAKEYDESCERR", true},
};

void PrintTo(const RuleColour& rule, std::ostream* os) {
    *os << rule.Picture;
}

class KeyRules : public testing::TestWithParam<std::tuple<const char*, RuleColour, int>> {};

TEST_P(KeyRules, ErrorFormsAreInErrorRed) {
    const auto& [language, rule, scale] = GetParam();
    const QImage image(ResourcePath(language, rule.Picture, scale));
    ASSERT_FALSE(image.isNull()) << rule.Picture;
    // The pixel of fullest ink carries the text colour.
    const QRgb background = BackgroundOf(image);
    QRgb strongest = background;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Distance(image.pixel(x, y), background) > Distance(strongest, background))
                strongest = image.pixel(x, y);
    if (rule.ErrorRed)
        EXPECT_LT(Distance(strongest, ErrorRedColour), 60) << rule.Picture;
    else
        EXPECT_GT(Distance(strongest, ErrorRedColour), 120) << rule.Picture;
}

INSTANTIATE_TEST_SUITE_P(Catalog, KeyRules,
                         testing::Combine(testing::ValuesIn(LanguageCodes()), testing::ValuesIn(RuleColours),
                                          testing::ValuesIn(Scales)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param)) + "_" +
                                    std::get<1>(param.param).Picture + "_" +
                                    std::to_string(std::get<2>(param.param)) + "x";
                         });

// What a screen reader says, packed beside the pictures (texts.json): every picture has a name in its
// language, a button's without the arrows that only point the way, and the texts that name no picture
// but the program's own controls (the failure crosses, the close cross, the error mark) are there.
class SpokenTexts : public testing::TestWithParam<const char*> {};

TEST_P(SpokenTexts, EveryPictureHasANameAndTheSpokenOnlyTextsAreThere) {
    const char* language = GetParam();
    QFile file(u":/lang/%1/texts.json"_s.arg(QLatin1StringView(language)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "Res" << language << ".rcc holds no texts.json";
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << Text(error.errorString());
    const QJsonObject pictures = root.value("pictures"_L1).toObject();
    for (const Room& room : Rooms) {
        const QString name =
            pictures.value(QLatin1StringView(room.Name)).toObject().value("name"_L1).toString();
        EXPECT_FALSE(name.trimmed().isEmpty()) << room.Name << " has no name";
        EXPECT_FALSE(name.contains(u'\u2039') || name.contains(u'\u203A')) << room.Name << ": " << Text(name);
    }
    const QJsonObject texts = root.value("texts"_L1).toObject();
    for (const char* key :
         {"SPOKEN.ispCross", "SPOKEN.wanCross", "SPOKEN.lanCross", "SPOKEN.close", "SPOKEN.wrongEntry"})
        EXPECT_FALSE(texts.value(QLatin1StringView(key)).toString().trimmed().isEmpty()) << key;
}

INSTANTIATE_TEST_SUITE_P(Catalog, SpokenTexts, testing::ValuesIn(LanguageCodes()),
                         [](const auto& param) { return std::string(param.param); });

// ---------------------------------------------------------------------------------------------------
// The catalogues, one per row of the language table: each holds the texts of every key of the English
// one (the catalogue of the language without a switch), none empty, and its "_language" is the row's
// English name of the language.

const char* EnglishCatalogue() {
    for (const LanguageRow& row : LanguageRows)
        if (row.LanguageId == DefaultLanguageId)
            return row.Catalog;
    return "";
}

QJsonObject ReadCatalogue(const char* file) {
    QFile json(QDir(QStringLiteral(ORVANE_CATALOG_DIR)).filePath(QLatin1StringView(file)));
    if (!json.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << Text(json.fileName());
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << file << ": " << Text(error.errorString());
    EXPECT_TRUE(document.isObject()) << file;
    return document.object();
}

class Catalogue : public testing::TestWithParam<LanguageRow> {};

TEST_P(Catalogue, HasExactlyTheKeysOfTheEnglishOneAndNoEmptyText) {
    const LanguageRow& c = GetParam();
    const char* const reference = EnglishCatalogue();
    const QJsonObject english = ReadCatalogue(reference);
    const QJsonObject catalogue = ReadCatalogue(c.Catalog);
    ASSERT_FALSE(english.isEmpty());
    ASSERT_FALSE(catalogue.isEmpty());
    for (const QString& key : english.keys())
        EXPECT_TRUE(catalogue.contains(key)) << c.Catalog << " lacks \"" << Text(key) << "\"";
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it) {
        EXPECT_TRUE(english.contains(it.key()))
            << c.Catalog << ": \"" << Text(it.key()) << "\" is not in " << reference;
        EXPECT_TRUE(it.value().isString()) << c.Catalog << ": \"" << Text(it.key()) << "\" is not a text";
        EXPECT_FALSE(it.value().toString().trimmed().isEmpty())
            << c.Catalog << ": the text of \"" << Text(it.key()) << "\" is empty";
    }
    EXPECT_EQ(Text(catalogue.value("_language"_L1).toString()), c.Name);
}

INSTANTIATE_TEST_SUITE_P(Catalog, Catalogue, testing::ValuesIn(LanguageRows), [](const auto& param) {
    std::string name = param.param.Name;
    std::erase(name, ' ');
    return name;
});

// The two Chinese catalogues are written in their own script: characters common in this wizard's
// wording that exist in only one of the two scripts must not turn up in the other catalogue.
struct ScriptCase {
    const char* File;
    const char16_t* ForeignCharacters;
};

const ScriptCase Scripts[] = {
    {"sc.json", u"網絡設連輸碼戶稱請檢這為們電腦線鐘統務選開關啟沒無時將對擊"},
    {"tc.json", u"网络设连输码户称请检这为们电脑线钟统务选开关启没无时将对击"},
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.File;
}

class ChineseScript : public testing::TestWithParam<ScriptCase> {};

TEST_P(ChineseScript, HoldsNoCharacterOfTheOtherScript) {
    const ScriptCase& c = GetParam();
    const QJsonObject catalogue = ReadCatalogue(c.File);
    ASSERT_FALSE(catalogue.isEmpty());
    const QString foreign = QString::fromUtf16(c.ForeignCharacters);
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        for (const QChar character : it.value().toString())
            EXPECT_FALSE(foreign.contains(character))
                << c.File << ": \"" << Text(it.key()) << "\" has " << Text(QString(character));
}

INSTANTIATE_TEST_SUITE_P(Catalog, ChineseScript, testing::ValuesIn(Scripts),
                         [](const auto& param) { return std::string(param.param.File).substr(0, 2); });

// ---------------------------------------------------------------------------------------------------
// The renderer on a made-up catalogue and layout.

struct RendererCase {
    const char* Name;
    const char* Catalog; // JSON
    const char* BoxRect; // JSON list: the text box of the single picture "TINY" (60 x 24)
    bool Succeeds;
    const char* ErrorMentions;       // besides the picture name
    const char* LanguageFamily = ""; // given as --language-family, as the render build gives a row's font
    const char* Speak = "";          // the text's "speak" in the layout, when given
    const char* SpokenName = "";     // then the picture's name in texts.json
};

const RendererCase RendererCases[] = {
    {"ShortTextFits", R"({"_language": "Test", "T": "Fits"})", "[2, 2, 56, 20]", true, ""},
    {"LongTextIsRefused", R"({"_language": "Test", "T": "A sentence much too long for this box"})",
     "[2, 2, 56, 20]", false, "\"T\""},
    {"TooWideWordIsRefused", R"({"_language": "Test", "T": "Unbreakablecompoundword"})", "[2, 2, 56, 20]",
     false, "Unbreakablecompoundword"},
    {"MissingKeyIsRefused", R"({"_language": "Test", "Other": "Fits"})", "[2, 2, 56, 20]", false, "\"T\""},
    {"CharacterNoFontHoldsIsRefused", R"({"_language": "Test", "T": "\u4e2d"})", "[2, 2, 56, 20]", false,
     "U+4e2d"},
    {"BoxOutsideThePictureIsRefused", R"({"_language": "Test", "T": "Fits"})", "[30, 2, 56, 20]", false,
     "outside"},
    // A language's own font is used for its texts, before the style's; without it the same text finds
    // no font.
    {"LanguageFamilySetsItsTexts", R"({"_language": "Test", "T": "\u4e2d\u6587"})", "[2, 2, 56, 20]", true,
     "", "Noto Sans CJK SC"},
    {"WithoutTheLanguageFamilyTheTextFindsNoFont", R"({"_language": "Test", "T": "\u4e2d\u6587"})",
     "[2, 2, 56, 20]", false, "U+4E2D"},
    // The words a screen reader says for the picture: a button's arrow is left out.
    {"ASpokenNameLeavesOutTheArrows", R"({"_language": "Test", "T": "Go \u203a"})", "[2, 2, 56, 20]", true,
     "", "", "name", "Go"},
    {"AnUnknownWayOfSpeakingIsRefused", R"({"_language": "Test", "T": "Fits"})", "[2, 2, 56, 20]", false,
     "speak", "", "shout"},
};

void PrintTo(const RendererCase& c, std::ostream* os) {
    *os << c.Name;
}

class Renderer : public testing::TestWithParam<RendererCase> {};

TEST_P(Renderer, RendersOrRefusesNamingThePicture) {
    const RendererCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString speak =
        c.Speak[0] == '\0' ? QString() : u", \"speak\": \"%1\""_s.arg(QLatin1StringView(c.Speak));
    const QString layout = uR"({
             "styles": {"s": {"family": "Liberation Sans", "size": 13, "minSize": 11, "color": "#333333"}},
             "pictures": {"TINY": {"size": [60, 24], "background": "#ffffff",
               "elements": [{"type": "text", "rect": %1, "key": "T", "style": "s"%2}]}}})"_s.arg(
        QLatin1StringView(c.BoxRect), speak);
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    };
    write(u"test.json"_s, c.Catalog);
    write(u"layout.json"_s, layout.toUtf8());

    QStringList arguments{u"--catalog"_s,    dir.filePath(u"test.json"_s),
                          u"--layout"_s,     dir.filePath(u"layout.json"_s),
                          u"--output-dir"_s, dir.filePath(u"out"_s),
                          u"--qrc"_s,        dir.filePath(u"out/ResTest.qrc"_s),
                          u"--twin-qrc"_s,   dir.filePath(u"out/ResTest@2x.qrc"_s)};
    for (const QString& font : QStringLiteral(ORVANE_TEXT_FONTS).split(u'|'))
        arguments << u"--font"_s << font;
    if (c.LanguageFamily[0] != '\0')
        arguments << u"--language-family"_s << QString::fromUtf8(c.LanguageFamily);
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(ORVANE_RENDER_TOOL), arguments);
    ASSERT_TRUE(tool.waitForFinished(60000)) << "the renderer did not finish";
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    const bool succeeded = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;

    if (c.Succeeds) {
        ASSERT_TRUE(succeeded) << Text(errors);
        const QImage image(dir.filePath(u"out/TINY.png"_s));
        EXPECT_EQ(image.size(), QSize(60, 24));
        EXPECT_EQ(QImage(dir.filePath(u"out/TINY@2x.png"_s)).size(), QSize(120, 48));
        // The 1x picture and the spoken texts in one file, the twin alone in the other.
        QFile qrc(dir.filePath(u"out/ResTest.qrc"_s));
        ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
        const QByteArray listed = qrc.readAll();
        EXPECT_TRUE(listed.contains(R"(<file alias="TINY">TINY.png</file>)"));
        EXPECT_FALSE(listed.contains("TINY@2x"));
        EXPECT_TRUE(listed.contains("<file>texts.json</file>"));
        QFile twinQrc(dir.filePath(u"out/ResTest@2x.qrc"_s));
        ASSERT_TRUE(twinQrc.open(QIODevice::ReadOnly));
        const QByteArray twinListed = twinQrc.readAll();
        EXPECT_TRUE(twinListed.contains(R"(<file alias="TINY@2x">TINY@2x.png</file>)"));
        EXPECT_FALSE(twinListed.contains(R"(<file alias="TINY">)"));
        EXPECT_FALSE(twinListed.contains("texts.json"));
        if (c.SpokenName[0] != '\0') {
            QFile spoken(dir.filePath(u"out/texts.json"_s));
            ASSERT_TRUE(spoken.open(QIODevice::ReadOnly));
            const QJsonObject pictures =
                QJsonDocument::fromJson(spoken.readAll()).object().value("pictures"_L1).toObject();
            EXPECT_EQ(Text(pictures.value("TINY"_L1).toObject().value("name"_L1).toString()), c.SpokenName);
        }
    } else {
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << "the renderer crashed: " << Text(errors);
        EXPECT_NE(tool.exitCode(), 0) << "the renderer accepted what it must refuse";
        EXPECT_TRUE(errors.contains(u"TINY"_s)) << "no picture name in: " << Text(errors);
        EXPECT_TRUE(errors.contains(QLatin1StringView(c.ErrorMentions), Qt::CaseInsensitive))
            << "no \"" << c.ErrorMentions << "\" in: " << Text(errors);
        EXPECT_FALSE(QFile::exists(dir.filePath(u"out/ResTest.qrc"_s)))
            << "a refused run wrote a resource list";
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, Renderer, testing::ValuesIn(RendererCases),
                         [](const auto& param) { return std::string(param.param.Name); });

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1)
        gLanguageDir = QString::fromLocal8Bit(argv[1]);
    for (const char* language : LanguageCodes()) {
        const QString code = QLatin1StringView(language);
        // Both files under the language's root, as the wizard registers them under "/lang".
        const QDir folder(gLanguageDir);
        const QString root = u"/lang/%1"_s.arg(code);
        if (QResource::registerResource(folder.filePath(u"Res%1.rcc"_s.arg(code)), root) &&
            QResource::registerResource(folder.filePath(u"Res%1@2x.rcc"_s.arg(code)), root))
            gRegistered.insert(code);
    }
    return RUN_ALL_TESTS();
}
