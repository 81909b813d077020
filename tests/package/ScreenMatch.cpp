// package_screen_match: waits until a region of a window on the X display shows what the same region
// of a snapshot shows (orvane-snapshot's PNG of a step), pixel for pixel. The package test clicks the
// installed wizard with xdotool and waits with this for the step it expects before it clicks again.
//
//   package_screen_match --window X,Y --expect FILE.png --region X,Y,W,H [--timeout SECONDS]
//                        [--save FILE.png]
//
// --window is the window's top-left corner on the screen; --region is in window (and snapshot)
// coordinates. Exit status: 0 once the region matches; 1 when it did not within the time-out (default
// 60 s), with the number of pixels that differed and, with --save, the window's last grab saved;
// 2 for wrong arguments or a snapshot that cannot be read.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QThread>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

std::optional<std::vector<int>> Numbers(const QString& text, qsizetype count) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count) {
        return std::nullopt;
    }
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        numbers.push_back(part.toInt(&ok));
        if (!ok) {
            return std::nullopt;
        }
    }
    return numbers;
}

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "package_screen_match: %s\nusage: package_screen_match --window X,Y --expect FILE.png "
                 "--region X,Y,W,H [--timeout SECONDS] [--save FILE.png]\n",
                 problem);
    return 2;
}

qsizetype DifferentPixels(const QImage& a, const QImage& b) {
    qsizetype different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++different;
            }
        }
    }
    return different;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    QString expectPath;
    QString savePath;
    std::optional<std::vector<int>> window;
    std::optional<std::vector<int>> region;
    int timeoutSeconds = 60;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString& name = arguments[i];
        const QString& value = arguments[i + 1];
        if (name == QStringLiteral("--window")) {
            window = Numbers(value, 2);
        } else if (name == QStringLiteral("--region")) {
            region = Numbers(value, 4);
        } else if (name == QStringLiteral("--expect")) {
            expectPath = value;
        } else if (name == QStringLiteral("--save")) {
            savePath = value;
        } else if (name == QStringLiteral("--timeout")) {
            timeoutSeconds = value.toInt();
        } else {
            return Usage("unknown option");
        }
    }
    if (arguments.size() % 2 == 0 || !window || !region || expectPath.isEmpty() || timeoutSeconds <= 0) {
        return Usage("--window, --region and --expect are needed");
    }
    const QRect area((*region)[0], (*region)[1], (*region)[2], (*region)[3]);
    const QImage snapshot(expectPath);
    if (snapshot.isNull() || !snapshot.rect().contains(area)) {
        std::fprintf(stderr, "package_screen_match: %s cannot be read or does not hold the region\n",
                     qPrintable(expectPath));
        return 2;
    }
    const QImage expected = snapshot.copy(area).convertToFormat(QImage::Format_RGB32);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "package_screen_match: no screen\n");
        return 2;
    }

    const QDeadlineTimer deadline(qint64{timeoutSeconds} * 1000);
    qsizetype different = 0;
    for (;;) {
        const QImage shown =
            screen
                ->grabWindow(0, (*window)[0] + area.x(), (*window)[1] + area.y(), area.width(), area.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        different =
            shown.size() == expected.size() ? DifferentPixels(shown, expected) : area.width() * area.height();
        if (different == 0) {
            return 0;
        }
        if (deadline.hasExpired()) {
            break;
        }
        QThread::msleep(100);
    }
    std::fprintf(stderr, "package_screen_match: %lld of %d pixels still differ from %s after %d s\n",
                 static_cast<long long>(different), area.width() * area.height(), qPrintable(expectPath),
                 timeoutSeconds);
    if (!savePath.isEmpty()) {
        screen->grabWindow(0, (*window)[0], (*window)[1], snapshot.width(), snapshot.height()).save(savePath);
    }
    return 1;
}
