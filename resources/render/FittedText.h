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
    static FittedText Fit(const QString& text, const TextStyle& style, const QStringList& families,
                          const QSizeF& box);

    bool Fits() const { return problem_.isEmpty(); }
    // Why the text does not fit at the smallest size tried; empty when it fits.
    const QString& Problem() const { return problem_; }
    int PixelSize() const { return pixelSize_; }
    // Height from the top of the first line (or of a glyph reaching above it) to the bottom of the last
    // line (or of a glyph reaching below it).
    double Height() const { return height_; }

    // Draws the text in the box given to fit(), placed in it by the style's vertical alignment.
    // Returns the bottom of the last line in the painter's coordinates.
    double Draw(QPainter& painter, const QRectF& box) const;

private:
    FittedText() = default;
    static FittedText LayoutAt(const QString& text, const TextStyle& style, const QStringList& families,
                               const QSizeF& box, int pixelSize);

    std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
    QColor color_;
    Qt::Alignment vertical_ = Qt::AlignTop;
    int pixelSize_ = 0;
    double top_ = 0; // where the text's height starts, from the first line's top: 0 or above it
    double height_ = 0;
    QString problem_;
};

// The font the renderer uses for a style at a pixel size, set in the given families.
QFont FontFor(const TextStyle& style, const QStringList& families, int pixelSize);
