#include "FittedText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>
#include <cmath>

using namespace Qt::StringLiterals;

QFont FontFor(const TextStyle& style, const QStringList& families, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    font.setKerning(true);
    // Grey-scale antialiasing with vertical hinting: crisp baselines, true glyph widths, and the same
    // result whatever the build machine's font configuration says.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

namespace {

struct LineMetrics {
    double Ascent = 0;
    double Descent = 0;
    double Height = 0;
};

// The ascent, descent and height of a line set in the font, measured as the text layout measures it.
LineMetrics PrimaryLineMetrics(const QFont& font) {
    QTextLayout probe(u"x"_s, font);
    probe.beginLayout();
    const QTextLine line = probe.createLine();
    probe.endLayout();
    return {line.ascent(), line.descent(), line.height()};
}

// The rectangle the glyphs of a laid-out line cover, in the coordinates of its text layout.
QRectF InkOf(const QTextLine& line) {
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF glyph = font.boundingRect(glyphs.at(i)).translated(positions.at(i));
            if (!glyph.isEmpty())
                ink = ink.united(glyph);
        }
    }
    return ink;
}

} // namespace

FittedText FittedText::Fit(const QString& text, const TextStyle& style, const QStringList& families,
                           const QSizeF& box) {
    FittedText attempt;
    for (int size = style.PixelSize; size >= style.MinPixelSize; --size) {
        attempt = LayoutAt(text, style, families, box, size);
        if (attempt.Fits())
            break;
    }
    return attempt;
}

FittedText FittedText::LayoutAt(const QString& text, const TextStyle& style, const QStringList& families,
                                const QSizeF& box, int pixelSize) {
    FittedText result;
    result.color_ = style.Color;
    result.vertical_ = style.Vertical;
    result.pixelSize_ = pixelSize;

    const QFont font = FontFor(style, families, pixelSize);
    // Lines are spaced by the style's own font, whatever font sets their characters: Noto Sans CJK, for
    // one, declares a line height a quarter larger than Liberation Sans while its characters stand
    // within Liberation Sans' ascent and descent. So every language keeps the rhythm and the room the
    // layout was drawn for.
    const LineMetrics metrics = PrimaryLineMetrics(FontFor(style, style.Families, pixelSize));
    QTextOption option(style.Horizontal);
    option.setWrapMode(QTextOption::WordWrap);

    const double width = box.width();
    double y = 0;
    double bottom = 0;
    double top = 0; // negative when a glyph reaches above the first line's room
    double inkBottom = 0;
    int lines = 0;
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        auto layout = std::make_unique<QTextLayout>(paragraphs.at(p), font);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            if (line.naturalTextWidth() > width + 0.01 && result.problem_.isEmpty()) {
                const QString word = paragraphs.at(p).mid(line.textStart(), line.textLength()).trimmed();
                result.problem_ = u"\"%1\" is %2 px wide, the box %3 px"_s.arg(word)
                                      .arg(std::ceil(line.naturalTextWidth()))
                                      .arg(width);
            }
            // Whole-pixel baselines keep the hinted glyphs sharp.
            const double baseline = std::round(y + metrics.Ascent);
            line.setPosition(QPointF(0, baseline - line.ascent()));
            // The ink stays inside the box: a glyph that reaches past the line's room (an accent over a
            // capital, a Chinese character a little taller than the style's font, the hook of a "j")
            // moves the line inwards, or the whole text down, by whole pixels.
            const QRectF ink = InkOf(line);
            top = std::min(top, std::floor(ink.top()));
            inkBottom = std::max(inkBottom, std::ceil(ink.bottom()));
            double shift = 0;
            if (ink.left() < 0)
                shift = std::ceil(-ink.left());
            else if (ink.right() > width)
                shift = -std::ceil(ink.right() - width);
            if (shift != 0) {
                line.setPosition(QPointF(shift, line.position().y()));
                if ((ink.left() + shift < 0 || ink.right() + shift > width) && result.problem_.isEmpty())
                    result.problem_ =
                        u"a line is %1 px wide, the box %2 px"_s.arg(std::ceil(ink.width())).arg(width);
            }
            bottom = baseline + metrics.Descent;
            y += std::ceil(metrics.Height * style.LineHeight);
            ++lines;
        }
        layout->endLayout();
        y += style.ParagraphSpacing;
        result.paragraphs_.push_back(std::move(layout));
    }
    result.top_ = top;
    bottom = std::max(bottom, inkBottom);
    result.height_ = bottom - top;
    if (result.problem_.isEmpty() && style.MaxLines > 0 && lines > style.MaxLines)
        result.problem_ = u"needs %1 lines, at most %2 allowed"_s.arg(lines).arg(style.MaxLines);
    if (result.problem_.isEmpty() && result.height_ > box.height() + 0.01)
        result.problem_ =
            u"needs %1 px of height in %2 lines, the box has %3 px"_s.arg(std::ceil(result.height_))
                .arg(lines)
                .arg(box.height());
    return result;
}

double FittedText::Draw(QPainter& painter, const QRectF& box) const {
    double offset = 0;
    if (vertical_ == Qt::AlignVCenter)
        offset = std::round((box.height() - height_) / 2);
    else if (vertical_ == Qt::AlignBottom)
        offset = std::floor(box.height() - height_);
    const QPointF origin(box.x(), box.y() + offset - top_);
    painter.save();
    painter.setPen(color_);
    for (const auto& paragraph : paragraphs_)
        paragraph->draw(&painter, origin);
    painter.restore();
    return box.y() + offset + height_;
}
