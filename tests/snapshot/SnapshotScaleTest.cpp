// orvane-snapshot at --scale 2 renders every step and message as on a screen of device pixel ratio 2:
// the same stages as at 1x, each picture twice as large each way, and the wizard's pictures in it drawn
// at 2x rather than enlarged (it differs from the 1x snapshot with its pixels repeated wherever the 1x
// one has an edge).
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

void Snapshot(const QStringList& arguments, const QString& out) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(QStringLiteral(ORVANE_SNAPSHOT),
               QStringList{QStringLiteral("--resources"), QStringLiteral(ORVANE_BIN_DIR),
                           QStringLiteral("--out"), out} +
                   arguments);
    ASSERT_TRUE(tool.waitForFinished(300000)) << "orvane-snapshot did not finish";
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << "orvane-snapshot crashed";
    ASSERT_EQ(tool.exitCode(), 0) << "orvane-snapshot failed";
}

TEST(SnapshotScale, TwiceRendersEveryStageAtTwiceTheSizeDrawnAtTwice) {
    QTemporaryDir single;
    QTemporaryDir twice;
    ASSERT_TRUE(single.isValid() && twice.isValid());
    ASSERT_NO_FATAL_FAILURE(Snapshot({}, single.path()));
    ASSERT_NO_FATAL_FAILURE(Snapshot({QStringLiteral("--scale"), QStringLiteral("2")}, twice.path()));

    const QStringList stages = QDir(single.path()).entryList({QStringLiteral("*.png")}, QDir::Files);
    EXPECT_GE(stages.size(), 30);
    EXPECT_EQ(QDir(twice.path()).entryList({QStringLiteral("*.png")}, QDir::Files), stages);
    for (const QString& stage : stages) {
        SCOPED_TRACE(stage.toStdString());
        const QImage one = QImage(QDir(single.path()).filePath(stage)).convertToFormat(QImage::Format_RGB32);
        const QImage two = QImage(QDir(twice.path()).filePath(stage)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(one.isNull() || two.isNull());
        ASSERT_EQ(two.size(), one.size() * 2);
        int edges = 0;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x + 1 < one.width(); ++x) {
                edges += Distance(one.pixel(x, y), one.pixel(x + 1, y)) > 48 ? 1 : 0;
            }
        }
        const QImage repeated = one.scaled(two.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        int differing = 0;
        for (int y = 0; y < two.height(); ++y) {
            for (int x = 0; x < two.width(); ++x) {
                differing += Distance(two.pixel(x, y), repeated.pixel(x, y)) > 48 ? 1 : 0;
            }
        }
        EXPECT_GT(differing, edges) << "the 2x snapshot is the 1x one with its pixels repeated";
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
