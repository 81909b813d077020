#include "FittedText.h"

#include <QPainter>
#include <QTextOption>
#include <cmath>

using namespace Qt::StringLiterals;

QFont fontFor(const TextStyle& style, const QStringList& fallbackFamilies, int pixelSize) {
    QFont font;
    font.setFamilies(style.families + fallbackFamilies);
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

FittedText FittedText::fit(const QString& text, const TextStyle& style, const QStringList& fallbackFamilies,
                           const QSizeF& box) {
    FittedText attempt;
    for (int size = style.pixelSize; size >= style.minPixelSize; --size) {
        attempt = layoutAt(text, style, fallbackFamilies, box, size);
        if (attempt.fits())
            break;
    }
    return attempt;
}

FittedText FittedText::layoutAt(const QString& text, const TextStyle& style,
                                const QStringList& fallbackFamilies, const QSizeF& box, int pixelSize) {
    FittedText result;
    result.m_color = style.color;
    result.m_vertical = style.vertical;
    result.m_pixelSize = pixelSize;

    const QFont font = fontFor(style, fallbackFamilies, pixelSize);
    QTextOption option(style.horizontal);
    option.setWrapMode(QTextOption::WordWrap);

    const double width = box.width();
    double y = 0;
    double bottom = 0;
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
            const double baseline = std::round(y + line.ascent());
            line.setPosition(QPointF(0, baseline - line.ascent()));
            bottom = baseline + line.descent();
            y += std::ceil(line.height() * style.lineHeight);
            ++lines;
        }
        layout->endLayout();
        y += style.paragraphSpacing;
        result.m_paragraphs.push_back(std::move(layout));
    }
    result.m_height = bottom;
    if (result.m_problem.isEmpty() && style.maxLines > 0 && lines > style.maxLines)
        result.m_problem = u"needs %1 lines, at most %2 allowed"_s.arg(lines).arg(style.maxLines);
    if (result.m_problem.isEmpty() && bottom > box.height() + 0.01)
        result.m_problem = u"needs %1 px of height in %2 lines, the box has %3 px"_s.arg(std::ceil(bottom))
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
    const QPointF origin(box.x(), box.y() + offset);
    painter.save();
    painter.setPen(m_color);
    for (const auto& paragraph : m_paragraphs)
        paragraph->draw(&painter, origin);
    painter.restore();
    return origin.y() + m_height;
}
