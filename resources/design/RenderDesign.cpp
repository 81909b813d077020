// orvane-render-design: renders one SVG picture of the wizard's design to a file of an exact size.
//
//   orvane-render-design <in.svg> <out-file> <width> <height> <JPEG|BMP>
//
// The picture is drawn antialiased on an opaque white background. JPEG files are written at high
// quality so that flat areas keep their colour; BMP files are 24 bits per pixel. The tool refuses an
// SVG that the renderer reports as invalid or warns about, one that uses elements or effects the
// renderer leaves out or fonts that are not installed (the picture would silently differ from its
// source), and one drawn for another aspect ratio.

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// At the highest quality the flat areas keep their exact colour; the pictures stay small anyway.
constexpr int kJpegQuality = 100;
constexpr int kMaxSide = 8192;

// Warnings the SVG renderer prints while it parses or draws; any of them fails the run.
QStringList svgWarnings;
QtMessageHandler previousHandler = nullptr;

void collectSvgWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool fromSvg =
        context.category != nullptr && QLatin1StringView(context.category).startsWith("qt.svg"_L1);
    if (fromSvg && type != QtDebugMsg && type != QtInfoMsg) {
        svgWarnings.append(message);
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

void fail(const QString& message) {
    std::fprintf(stderr, "orvane-render-design: %s\n", qPrintable(message));
}

std::optional<int> parseSide(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0 || value > kMaxSide) {
        return std::nullopt;
    }
    return value;
}

// Elements of the SVG that the renderer draws or needs; it skips anything else (filters, masks,
// clip paths, patterns, markers ...) without a word, so such a picture would differ from its source.
const QSet<QString>& drawnElements() {
    static const QSet<QString> names = {
        u"svg"_s,      u"g"_s,       u"defs"_s,           u"title"_s,          u"desc"_s,      u"metadata"_s,
        u"use"_s,      u"switch"_s,  u"rect"_s,           u"circle"_s,         u"ellipse"_s,   u"line"_s,
        u"polyline"_s, u"polygon"_s, u"path"_s,           u"text"_s,           u"tspan"_s,     u"tbreak"_s,
        u"image"_s,    u"stop"_s,    u"linearGradient"_s, u"radialGradient"_s, u"solidColor"_s};
    return names;
}

// Attributes that ask for effects the renderer does not draw.
const QStringList& undrawnAttributes() {
    static const QStringList names = {u"filter"_s, u"mask"_s, u"clip-path"_s, u"mix-blend-mode"_s};
    return names;
}

void addFontFamilies(QStringView list, QSet<QString>& families) {
    for (QStringView family : list.split(u',')) {
        family = family.trimmed();
        if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"')) {
            family = family.sliced(1, family.size() - 2);
        }
        if (!family.isEmpty()) {
            families.insert(family.toString());
        }
    }
}

// What in the SVG source would not come out as written: elements and effects the renderer leaves
// out, and fonts that are not installed (a fallback font would change the picture silently).
// Malformed XML is left to the renderer, which reports it.
QStringList sourceProblems(const QByteArray& svg) {
    QSet<QString> unknownElements;
    QSet<QString> unknownAttributes;
    QSet<QString> families;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString element = reader.name().toString();
        if (!drawnElements().contains(element)) {
            unknownElements.insert(u"<%1>"_s.arg(element));
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute& attribute : attributes) {
            if (undrawnAttributes().contains(attribute.name())) {
                unknownAttributes.insert(attribute.name().toString());
            }
        }
        addFontFamilies(attributes.value("font-family"_L1), families);
        for (QStringView declaration : attributes.value("style"_L1).split(u';')) {
            const qsizetype colon = declaration.indexOf(u':');
            if (colon <= 0) {
                continue;
            }
            const QStringView property = declaration.first(colon).trimmed();
            if (property == "font-family"_L1) {
                addFontFamilies(declaration.sliced(colon + 1), families);
            } else if (undrawnAttributes().contains(property)) {
                unknownAttributes.insert(property.toString());
            }
        }
    }

    const auto sorted = [](const QSet<QString>& set) {
        QStringList list(set.cbegin(), set.cend());
        list.sort();
        return list.join(", "_L1);
    };
    QSet<QString> missingFonts;
    for (const QString& family : std::as_const(families)) {
        if (!QFontDatabase::hasFamily(family)) {
            missingFonts.insert(family);
        }
    }
    QStringList problems;
    if (!unknownElements.isEmpty()) {
        problems.append(u"elements the renderer does not draw: "_s + sorted(unknownElements));
    }
    if (!unknownAttributes.isEmpty()) {
        problems.append(u"effects the renderer does not draw: "_s + sorted(unknownAttributes));
    }
    if (!missingFonts.isEmpty()) {
        problems.append(u"fonts not installed: "_s + sorted(missingFonts));
    }
    return problems;
}

bool writeImage(const QImage& image, const QString& path, const QByteArray& format) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(u"cannot write %1: %2"_s.arg(path, file.errorString()));
        return false;
    }
    QImageWriter writer(&file, format);
    if (format == "jpeg") {
        writer.setQuality(kJpegQuality);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(image)) {
        fail(u"cannot encode %1: %2"_s.arg(path, writer.errorString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        fail(u"cannot write %1: %2"_s.arg(path, file.errorString()));
        return false;
    }
    return true;
}

int run(const QStringList& args) {
    if (args.size() != 6) {
        fail(u"usage: orvane-render-design <in.svg> <out-file> <width> <height> <JPEG|BMP>"_s);
        return 2;
    }
    const QString& inPath = args.at(1);
    const QString& outPath = args.at(2);
    const std::optional<int> width = parseSide(args.at(3));
    const std::optional<int> height = parseSide(args.at(4));
    if (!width || !height) {
        fail(u"width and height must be whole numbers from 1 to %1, not %2 and %3"_s.arg(kMaxSide).arg(
            args.at(3), args.at(4)));
        return 2;
    }
    const QString formatName = args.at(5).toUpper();
    if (formatName != "JPEG"_L1 && formatName != "BMP"_L1) {
        fail(u"unknown format %1 (JPEG or BMP)"_s.arg(args.at(5)));
        return 2;
    }

    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(u"cannot read %1: %2"_s.arg(inPath, in.errorString()));
        return 1;
    }
    const QByteArray svg = in.readAll();

    const QStringList problems = sourceProblems(svg);
    if (!problems.isEmpty()) {
        fail(u"%1: %2"_s.arg(inPath, problems.join("; "_L1)));
        return 1;
    }

    previousHandler = qInstallMessageHandler(collectSvgWarnings);
    QSvgRenderer renderer(svg);
    const bool valid = renderer.isValid();
    const QRectF viewBox = renderer.viewBoxF();

    QImage image(*width, *height, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (valid) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, *width, *height));
    }
    qInstallMessageHandler(previousHandler);

    if (!valid) {
        fail(u"%1 is not a valid SVG picture"_s.arg(inPath));
        return 1;
    }
    if (!svgWarnings.isEmpty()) {
        fail(u"%1: %2"_s.arg(inPath, svgWarnings.join("; "_L1)));
        return 1;
    }
    if (viewBox.isEmpty()) {
        fail(u"%1 has no size (give width and height or a viewBox)"_s.arg(inPath));
        return 1;
    }
    const double aspectWanted = double(*width) / *height;
    const double aspectDrawn = viewBox.width() / viewBox.height();
    if (std::abs(aspectDrawn / aspectWanted - 1.0) > 0.01) {
        fail(u"%1 is drawn %2 x %3, which does not fit %4 x %5"_s.arg(inPath)
                 .arg(viewBox.width())
                 .arg(viewBox.height())
                 .arg(*width)
                 .arg(*height));
        return 1;
    }

    if (formatName == "BMP"_L1) {
        return writeImage(image.convertToFormat(QImage::Format_RGB888), outPath, "bmp") ? 0 : 1;
    }
    return writeImage(image, outPath, "jpeg") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return run(QGuiApplication::arguments());
}
