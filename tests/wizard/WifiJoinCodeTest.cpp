// The Wi-Fi QR code of the closing page: its text as phone cameras expect it, and its picture as a QR
// decoder reads it back.
#include "wizard/WifiJoinCode.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct JoinTextCase {
    const char* Name;
    WifiJoinSecurity Security;
    const char* Network;
    const char* Key;
    const char* Expected;
};

void PrintTo(const JoinTextCase& row, std::ostream* out) {
    *out << row.Name;
}

class JoinText : public testing::TestWithParam<JoinTextCase> {};

TEST_P(JoinText, FollowsTheStandardForm) {
    const JoinTextCase& row = GetParam();
    EXPECT_EQ(WifiJoinText(row.Security, row.Network, row.Key), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JoinText,
    testing::Values(
        JoinTextCase{"WpaPsk", WifiJoinSecurity::WpaPsk, "Home", "a long passphrase",
                     "WIFI:T:WPA;S:Home;P:a long passphrase;;"},
        JoinTextCase{"Wep", WifiJoinSecurity::Wep, "Home", "pass5", "WIFI:T:WEP;S:Home;P:pass5;;"},
        // Without security the key is left out, whatever the key box still holds.
        JoinTextCase{"NoSecurity", WifiJoinSecurity::None, "Home", "left in the box",
                     "WIFI:T:nopass;S:Home;;"},
        JoinTextCase{"EmptyKey", WifiJoinSecurity::WpaPsk, "Home", "", "WIFI:T:WPA;S:Home;P:;;"},
        JoinTextCase{"Backslash", WifiJoinSecurity::WpaPsk, "a\\b", "c\\d", "WIFI:T:WPA;S:a\\\\b;P:c\\\\d;;"},
        JoinTextCase{"Semicolon", WifiJoinSecurity::WpaPsk, "a;b", "c;d", "WIFI:T:WPA;S:a\\;b;P:c\\;d;;"},
        JoinTextCase{"Comma", WifiJoinSecurity::WpaPsk, "a,b", "c,d", "WIFI:T:WPA;S:a\\,b;P:c\\,d;;"},
        JoinTextCase{"Colon", WifiJoinSecurity::WpaPsk, "a:b", "c:d", "WIFI:T:WPA;S:a\\:b;P:c\\:d;;"},
        JoinTextCase{"Quote", WifiJoinSecurity::WpaPsk, "a\"b", "c\"d", "WIFI:T:WPA;S:a\\\"b;P:c\\\"d;;"},
        JoinTextCase{"AllAtOnce", WifiJoinSecurity::WpaPsk, "\\;,:\"", "x",
                     "WIFI:T:WPA;S:\\\\\\;\\,\\:\\\";P:x;;"},
        // A value of hexadecimal digits only is quoted, so that it is not read as bytes in hexadecimal.
        JoinTextCase{"HexName", WifiJoinSecurity::WpaPsk, "CAFE01", "passphrase1",
                     "WIFI:T:WPA;S:\"CAFE01\";P:passphrase1;;"},
        JoinTextCase{"HexKey", WifiJoinSecurity::Wep, "Home", "0a1B2c3D4e",
                     "WIFI:T:WEP;S:Home;P:\"0a1B2c3D4e\";;"},
        JoinTextCase{"AlmostHex", WifiJoinSecurity::WpaPsk, "CAFEG1", "0x12345678",
                     "WIFI:T:WPA;S:CAFEG1;P:0x12345678;;"}),
    [](const auto& row) { return std::string(row.param.Name); });

// What zbarimg reads from the picture; empty when it reads nothing.
QByteArray Decode(const QImage& image, const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("code.png"));
    if (!image.save(path)) {
        return {};
    }
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0) {
        return {};
    }
    QByteArray text = zbar.readAllStandardOutput();
    if (text.endsWith('\n')) {
        text.chop(1);
    }
    return text;
}

// The picture holds the text exactly, with whole pixels per module and the quiet zone around it, also
// at twice the size.
TEST(QrCode, ReadsBackAsItsText) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string text =
        WifiJoinText(WifiJoinSecurity::WpaPsk, "My \"Net\";,:\\", "0123456789abcdef0123");
    for (const int modulePixels : {3, 6}) {
        const std::optional<QImage> image = DrawQrCode(text, modulePixels);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width() % modulePixels, 0);
        EXPECT_EQ(image->width(), image->height());
        // The quiet zone: the first four modules' rows are white.
        for (int y = 0; y < 4 * modulePixels; ++y) {
            for (int x = 0; x < image->width(); ++x) {
                ASSERT_EQ(image->pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
        EXPECT_EQ(Decode(*image, folder), QByteArray::fromStdString(text)) << modulePixels;
    }
}

TEST(QrCode, TooMuchTextOrNoPixelsDrawsNothing) {
    EXPECT_FALSE(DrawQrCode(std::string(4000, 'x'), 3).has_value());
    EXPECT_FALSE(DrawQrCode("WIFI:T:nopass;S:x;;", 0).has_value());
}

} // namespace
