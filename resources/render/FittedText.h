#pragma once

#include "Layout.h"

#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPainter;

// A text laid out with Unicode line breaking inside a box. fit() tries the style's pixel size first
// and steps down one pixel at a time to its minimum; the result either fits the box completely or
// says why it does not. Nothing is ever cut off.
class FittedText {
public:
    // `families`: the fonts to set the text in, first choice first (Layout::familiesFor()).
    static FittedText fit(const QString& text, const TextStyle& style, const QStringList& families,
                          const QSizeF& box);

    bool fits() const { return m_problem.isEmpty(); }
    // Why the text does not fit at the smallest size tried; empty when it fits.
    const QString& problem() const { return m_problem; }
    int pixelSize() const { return m_pixelSize; }
    // Height from the top of the first line (or of a glyph reaching above it) to the bottom of the last
    // line (or of a glyph reaching below it).
    double height() const { return m_height; }

    // Draws the text in the box given to fit(), placed in it by the style's vertical alignment.
    // Returns the bottom of the last line in the painter's coordinates.
    double draw(QPainter& painter, const QRectF& box) const;

private:
    FittedText() = default;
    static FittedText layoutAt(const QString& text, const TextStyle& style, const QStringList& families,
                               const QSizeF& box, int pixelSize);

    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    QColor m_color;
    Qt::Alignment m_vertical = Qt::AlignTop;
    int m_pixelSize = 0;
    double m_top = 0; // where the text's height starts, from the first line's top: 0 or above it
    double m_height = 0;
    QString m_problem;
};

// The font the renderer uses for a style at a pixel size, set in the given families.
QFont fontFor(const TextStyle& style, const QStringList& families, int pixelSize);
