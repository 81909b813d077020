#include "FittedText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>
#include <cmath>

using namespace Qt::StringLiterals;

QFont fontFor(const TextStyle& style, const QStringList& families, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setKerning(true);
    // Grey-scale antialiasing with vertical hinting: crisp baselines, true glyph widths, and the same
    // result whatever the build machine's font configuration says.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

namespace {

struct LineMetrics {
    double ascent = 0;
    double descent = 0;
    double height = 0;
};

// The ascent, descent and height of a line set in the font, measured as the text layout measures it.
LineMetrics primaryLineMetrics(const QFont& font) {
    QTextLayout probe(u"x"_s, font);
    probe.beginLayout();
    const QTextLine line = probe.createLine();
    probe.endLayout();
    return {line.ascent(), line.descent(), line.height()};
}

// The rectangle the glyphs of a laid-out line cover, in the coordinates of its text layout.
QRectF inkOf(const QTextLine& line) {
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

FittedText FittedText::fit(const QString& text, const TextStyle& style, const QStringList& families,
                           const QSizeF& box) {
    FittedText attempt;
    for (int size = style.pixelSize; size >= style.minPixelSize; --size) {
        attempt = layoutAt(text, style, families, box, size);
        if (attempt.fits())
            break;
    }
    return attempt;
}

FittedText FittedText::layoutAt(const QString& text, const TextStyle& style, const QStringList& families,
                                const QSizeF& box, int pixelSize) {
    FittedText result;
    result.m_color = style.color;
    result.m_vertical = style.vertical;
    result.m_pixelSize = pixelSize;

    const QFont font = fontFor(style, families, pixelSize);
    // Lines are spaced by the style's own font, whatever font sets their characters: Noto Sans CJK, for
    // one, declares a line height a quarter larger than Liberation Sans while its characters stand
    // within Liberation Sans' ascent and descent. So every language keeps the rhythm and the room the
    // layout was drawn for.
    const LineMetrics metrics = primaryLineMetrics(fontFor(style, style.families, pixelSize));
    QTextOption option(style.horizontal);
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
            if (line.naturalTextWidth() > width + 0.01 && result.m_problem.isEmpty()) {
                const QString word = paragraphs.at(p).mid(line.textStart(), line.textLength()).trimmed();
                result.m_problem = u"\"%1\" is %2 px wide, the box %3 px"_s.arg(word)
                                       .arg(std::ceil(line.naturalTextWidth()))
                                       .arg(width);
            }
            // Whole-pixel baselines keep the hinted glyphs sharp.
            const double baseline = std::round(y + metrics.ascent);
            line.setPosition(QPointF(0, baseline - line.ascent()));
            // The ink stays inside the box: a glyph that reaches past the line's room (an accent over a
            // capital, a Chinese character a little taller than the style's font, the hook of a "j")
            // moves the line inwards, or the whole text down, by whole pixels.
            const QRectF ink = inkOf(line);
            top = std::min(top, std::floor(ink.top()));
            inkBottom = std::max(inkBottom, std::ceil(ink.bottom()));
            double shift = 0;
            if (ink.left() < 0)
                shift = std::ceil(-ink.left());
            else if (ink.right() > width)
                shift = -std::ceil(ink.right() - width);
            if (shift != 0) {
                line.setPosition(QPointF(shift, line.position().y()));
                if ((ink.left() + shift < 0 || ink.right() + shift > width) && result.m_problem.isEmpty())
                    result.m_problem =
                        u"a line is %1 px wide, the box %2 px"_s.arg(std::ceil(ink.width())).arg(width);
            }
            bottom = baseline + metrics.descent;
            y += std::ceil(metrics.height * style.lineHeight);
            ++lines;
        }
        layout->endLayout();
        y += style.paragraphSpacing;
        result.m_paragraphs.push_back(std::move(layout));
    }
    result.m_top = top;
    bottom = std::max(bottom, inkBottom);
    result.m_height = bottom - top;
    if (result.m_problem.isEmpty() && style.maxLines > 0 && lines > style.maxLines)
        result.m_problem = u"needs %1 lines, at most %2 allowed"_s.arg(lines).arg(style.maxLines);
    if (result.m_problem.isEmpty() && result.m_height > box.height() + 0.01)
        result.m_problem =
            u"needs %1 px of height in %2 lines, the box has %3 px"_s.arg(std::ceil(result.m_height))
                .arg(lines)
                .arg(box.height());
    return result;
}

double FittedText::draw(QPainter& painter, const QRectF& box) const {
    double offset = 0;
    if (m_vertical == Qt::AlignVCenter)
        offset = std::round((box.height() - m_height) / 2);
    else if (m_vertical == Qt::AlignBottom)
        offset = std::floor(box.height() - m_height);
    const QPointF origin(box.x(), box.y() + offset - m_top);
    painter.save();
    painter.setPen(m_color);
    for (const auto& paragraph : m_paragraphs)
        paragraph->draw(&painter, origin);
    painter.restore();
    return box.y() + offset + m_height;
}
