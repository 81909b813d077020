// Runs the build tool orvane-render-design on small SVG files: it must write pictures of exactly the
// asked size and format, and refuse, with a non-zero exit and a message that names the fault, what
// would not come out as the SVG says.

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// The defaults stand for a run that gave no usable exit code. Since the tests expect 0, 1 or 2, a
// tool that never started, hung or crashed matches none of them.
struct ToolRun {
    int ExitCode = -1;
    QString Errors;
};

// GoogleTest builds a new fixture object for each test, so each test and each table row works in
// its own folder and cannot find another's output. The folder is deleted together with dir_.
class RenderDesignTool : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so nothing is written to an
    // invalid path.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Returns the full path, ready to pass to the tool. The check is EXPECT because ASSERT needs a
    // function returning void. The file is flushed and closed when it goes out of scope, before
    // the caller can start the tool.
    QString Write(const QString& name, const QByteArray& content) const {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    static ToolRun Run(const QStringList& args) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the tool start on machines without a display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // In a build with AddressSanitizer, a leak report at exit would replace the exit code the
        // tests compare. This overwrites any inherited ASAN_OPTIONS for the tool's process.
        env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(ORVANE_RENDER_DESIGN), args);
        // The limit is 60 seconds. The wait also fails when the program could not be started, and
        // after a crash the exit code has no meaning, so all these cases return the defaults with
        // an empty message.
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit) {
            return {};
        }
        return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardError())};
    }

    QTemporaryDir dir_;
};

// Left half brand blue, right half the error red, drawn for 20 x 10.
const QByteArray TwoHalves = R"svg(<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny"
     width="20" height="10" viewBox="0 0 20 10">
  <rect width="10" height="10" fill="#00518c"/>
  <rect x="10" width="10" height="10" fill="#941415"/>
</svg>
)svg";

// The largest difference in a single channel, not a sum: (0, 81, 140) against (3, 79, 140) gives
// 3. Alpha is ignored.
int Distance(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

TEST_F(RenderDesignTool, WritesA24BitBmpOfTheAskedSize) {
    const QString svg = Write(u"halves.svg"_s, TwoHalves);
    const ToolRun result = Run({svg, Path(u"halves"_s), u"40"_s, u"20"_s, u"BMP"_s});
    ASSERT_EQ(result.ExitCode, 0) << result.Errors.toStdString();

    QFile file(Path(u"halves"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The bit count read below occupies bytes 28 and 29, so a shorter file must stop the test
    // here.
    ASSERT_GE(bytes.size(), 30);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24) << "bits per pixel";

    const QImage image = QImage::fromData(bytes);
    ASSERT_EQ(image.size(), QSize(40, 20));
    // Scaled twice: each half is 20 pixels wide and keeps its exact colour.
    EXPECT_EQ(image.pixel(0, 19), qRgb(0, 81, 140));
    // Columns 19 and 20 meet at the seam: x = 10 in the drawing lands on 10 * 40 / 20 = 20, a
    // whole pixel, so neither column may be a blend.
    EXPECT_EQ(image.pixel(19, 0), qRgb(0, 81, 140));
    EXPECT_EQ(image.pixel(20, 0), qRgb(148, 20, 21));
    EXPECT_EQ(image.pixel(39, 19), qRgb(148, 20, 21));
}

TEST_F(RenderDesignTool, WritesAJpegThatKeepsFlatColours) {
    const QString svg = Write(u"halves.svg"_s, TwoHalves);
    const ToolRun result = Run({svg, Path(u"halves"_s), u"64"_s, u"32"_s, u"jpeg"_s});
    ASSERT_EQ(result.ExitCode, 0) << result.Errors.toStdString();

    QImageReader reader(Path(u"halves"_s));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    ASSERT_EQ(image.size(), QSize(64, 32));
    // The samples lie far from the seam at x = 32, where JPEG compression mixes the two colours.
    // Even flat areas may shift slightly, hence the tolerance of 3.
    EXPECT_LE(Distance(image.pixel(4, 16), qRgb(0, 81, 140)), 3);
    EXPECT_LE(Distance(image.pixel(60, 16), qRgb(148, 20, 21)), 3);
}

struct Refusal {
    const char* Name;
    const char* Svg;  // written to in.svg; nullptr: no input file at all
    const char* Out;  // output path relative to the temporary folder
    const char* Size; // "W H"
    const char* Format;
    int ExitCode;
    const char* Message; // part of the message on standard error
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.Name;
}

// Rows expecting 1 have well-formed arguments but an input, drawing or output that fails; rows
// expecting 2 have a bad argument. Rows using TwoHalves start from a drawing the tool accepts, so
// only the size, format or output path can cause the refusal: 20 x 10 cannot fill 20 x 20
// undistorted.
const Refusal Refusals[] = {
    {"MalformedSvg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect", "out",
     "10 10", "JPEG", 1, "is not a valid SVG picture"},
    {"Filter",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><filter id="f"/>
        <rect width="10" height="10" filter="url(#f)"/></svg>)svg",
     "out", "10 10", "JPEG", 1, "does not draw: <filter>"},
    {"MaskInStyle",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <rect width="10" height="10" style="fill: red; mask: url(#m)"/></svg>)svg",
     "out", "10 10", "BMP", 1, "effects the renderer does not draw: mask"},
    {"FontNotInstalled",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <text x="1" y="9" font-family="'No Such Family'" font-size="8">x</text></svg>)svg",
     "out", "10 10", "JPEG", 1, "fonts not installed: No Such Family"},
    {"UnresolvedReference",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <rect width="10" height="10" fill="url(#nowhere)"/></svg>)svg",
     "out", "10 10", "JPEG", 1, "#nowhere"},
    {"OtherAspectRatio", TwoHalves.constData(), "out", "20 20", "JPEG", 1, "does not fit 20 x 20"},
    {"MissingInput", nullptr, "out", "10 10", "JPEG", 1, "cannot read"},
    {"UnwritableOutput", TwoHalves.constData(), "no-such-folder/out", "20 10", "JPEG", 1, "cannot write"},
    {"ZeroHeight", TwoHalves.constData(), "out", "20 0", "JPEG", 2, "whole numbers"},
    {"UnknownFormat", TwoHalves.constData(), "out", "20 10", "PNG", 2, "unknown format PNG"},
};

// Adds only the parameter interface, because the fixture already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class RenderDesignToolRefuses : public RenderDesignTool, public testing::WithParamInterface<Refusal> {};

TEST_P(RenderDesignToolRefuses, WithAMessageAndNoOutput) {
    const Refusal& refusal = GetParam();
    const QString in = refusal.Svg != nullptr ? Write(u"in.svg"_s, refusal.Svg) : Path(u"in.svg"_s);
    const QStringList size = QString::fromLatin1(refusal.Size).split(u' ');
    const QString out = Path(QString::fromLatin1(refusal.Out));

    const ToolRun result = Run({in, out, size.at(0), size.at(1), QString::fromLatin1(refusal.Format)});
    EXPECT_EQ(result.ExitCode, refusal.ExitCode) << result.Errors.toStdString();
    EXPECT_TRUE(result.Errors.contains(QString::fromLatin1(refusal.Message))) << result.Errors.toStdString();
    // Where the output folder does not exist this holds by itself; in the other rows it shows that
    // no partial picture was left behind.
    EXPECT_FALSE(QFile::exists(out));
}

INSTANTIATE_TEST_SUITE_P(All, RenderDesignToolRefuses, testing::ValuesIn(Refusals),
                         [](const testing::TestParamInfo<Refusal>& tested) {
                             // The name becomes the end of the test's name, so it must be unique
                             // in the table and contain only letters, digits and underscores.
                             return std::string(tested.param.Name);
                         });

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
