/*
 * Paints one picture at all scales side by side: each scale has its own image and painter, and an
 * element is worked out once, then drawn through every painter before the next one starts.
 * Elements are drawn in list order, so a later one covers an earlier one. A text passes from
 * lookup through the character check and the fitting to the drawing, and hands its bottom edge on
 * to the texts after it. A text that cannot be set throws out of the whole render, so the caller
 * gets either all images or none.
 */
#include "PictureRenderer.h"

#include "FittedText.h"
#include "RenderError.h"

#include <QPainter>
#include <QRawFont>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Sets the brush and pen of a rectangle or circle element; the shape is drawn inside its rectangle,
// so the rectangle is inset by half the outline.
QRectF PrepareShape(QPainter& painter, const Element& element) {
    // Brush and pen are both set even when the element has none, because the painter serves all
    // elements and would otherwise keep those of an earlier one.
    painter.setBrush(element.Fill ? QBrush(*element.Fill) : QBrush(Qt::NoBrush));
    QRectF rect = element.Rect;
    if (element.Stroke) {
        painter.setPen(QPen(*element.Stroke, element.StrokeWidth));
        // A box from 10 to 110 with a 2 pixel outline becomes 11 to 109; the outline, centred on
        // that edge, then ends exactly at 10 and 110.
        const double inset = element.StrokeWidth / 2;
        rect.adjust(inset, inset, -inset, -inset);
    } else {
        painter.setPen(Qt::NoPen);
    }
    return rect;
}

} // namespace

// Layout and catalogue are held by reference, so both must outlive the renderer.
PictureRenderer::PictureRenderer(const Layout& layout, Catalog& catalog, QStringList languageFamilies)
    : layout_(layout), catalog_(catalog), languageFamilies_(std::move(languageFamilies)) {}

void PictureRenderer::CheckCharacters(const QString& text, const TextStyle& style,
                                      const QStringList& families, const QString& where) const {
    // Goes by code points, not UTF-16 units, so that a character outside the basic plane is looked
    // up whole and not as two surrogates.
    for (const char32_t ucs4 : text.toUcs4()) {
        // Line breaks, spaces and format characters such as the zero-width joiner have no visible
        // shape, so a font without them is no failure.
        if (ucs4 == U'\n' || QChar::category(ucs4) == QChar::Other_Format || QChar::isSpace(ucs4))
            continue;
        const bool held = std::any_of(families.cbegin(), families.cend(), [&](const QString& family) {
            // The raw font is the family's own file; QFontMetrics would also count the system's
            // fallback fonts, which differ from machine to machine.
            QFont font(family);
            font.setBold(style.Bold);
            return QRawFont::fromFont(font).supportsCharacter(ucs4);
        });
        // One family with the character is enough; an empty family list fails at the first visible
        // character. The code is padded to four digits: é is reported as U+00E9.
        if (!held)
            throw RenderError(
                u"%1: no font of style \"%2\" (%3) has the character U+%4"_s
                    .arg(where, style.Name, families.join(u", "_s))
                    .arg(QString::number(static_cast<uint>(ucs4), 16).toUpper().rightJustified(4, u'0')));
    }
}

std::vector<QImage> PictureRenderer::Render(const Picture& picture, QStringList* shrunk) const {
    std::vector<QImage> images;
    for (const int scale : PictureScales) {
        QImage image(picture.Size * scale, QImage::Format_RGB32);
        // Painted in the picture's own coordinates; Qt draws them at `scale` device pixels each.
        image.setDevicePixelRatio(scale);
        image.fill(picture.Background);
        images.push_back(std::move(image));
    }
    // Painters keep pointers to the images, so they are made only once the vector has stopped
    // growing. Declared after the images, they are also destroyed before them when an error is
    // thrown.
    std::vector<std::unique_ptr<QPainter>> painters;
    for (QImage& image : images) {
        painters.push_back(std::make_unique<QPainter>(&image));
        painters.back()->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    }
    const auto onEach = [&painters](const auto& draw) {
        for (const auto& painter : painters)
            draw(*painter);
    };

    // Only text elements move this on; shapes and circle labels leave it as it is.
    double previousTextBottom = 0;
    for (const Element& element : picture.Elements) {
        switch (element.Shape) {
        case Element::Kind::Text: {
            const TextStyle& style = layout_.Style(element.Style);
            const QString where = element.Key.isEmpty()
                                      ? u"picture %1, text \"%2\""_s.arg(picture.Name, element.Literal)
                                      : u"picture %1, key \"%2\""_s.arg(picture.Name, element.Key);
            const QString text =
                element.Key.isEmpty() ? element.Literal : catalog_.Text(element.Key, picture.Name);
            const QStringList families = layout_.FamiliesFor(style, languageFamilies_);
            CheckCharacters(text, style, families, where);
            QRectF box = element.Rect;
            // Only the top edge moves, so the box loses height. With a box from 40 to 140, a
            // previous bottom of 52.3 and a distance of 8, the top becomes 53 + 8 = 61 and 79
            // pixels remain for the fitting. The box never starts above its own top.
            if (element.Follow)
                box.setTop(std::max(box.top(), std::ceil(previousTextBottom) + *element.Follow));
            const FittedText fitted = FittedText::Fit(text, style, families, box.size());
            if (!fitted.Fits())
                throw RenderError(u"%1: the text does not fit its box %2 x %3 even at %4 px: %5"_s.arg(where)
                                      .arg(box.width())
                                      .arg(box.height())
                                      .arg(fitted.PixelSize())
                                      .arg(fitted.Problem()));
            if (shrunk != nullptr && fitted.PixelSize() < style.PixelSize)
                shrunk->append(
                    u"%1: %2 px instead of %3 px"_s.arg(where).arg(fitted.PixelSize()).arg(style.PixelSize));
            onEach([&](QPainter& painter) { previousTextBottom = fitted.Draw(painter, box); });
            break;
        }
        case Element::Kind::Rect: {
            onEach([&](QPainter& painter) {
                const QRectF rect = PrepareShape(painter, element);
                if (element.Radius > 0)
                    painter.drawRoundedRect(rect, element.Radius, element.Radius);
                else
                    painter.drawRect(rect);
            });
            break;
        }
        case Element::Kind::Line: {
            // Coordinates name pixels; an odd width is centred on the pixel row or column.
            const double centre = static_cast<int>(element.StrokeWidth) % 2 == 1 ? 0.5 : 0.0;
            QPen pen(*element.Stroke, element.StrokeWidth);
            // A flat cap ends the line exactly at its two points; Qt's default square cap would
            // add half the width at each end.
            pen.setCapStyle(Qt::FlatCap);
            QPointF from = element.From;
            QPointF to = element.To;
            // The shift goes across the line, and slanted lines get none. At width 1 and y 20 the
            // line is drawn at 20.5 and fills row 20; unshifted it would straddle rows 19 and 20.
            if (from.y() == to.y()) {
                from.ry() += centre;
                to.ry() += centre;
            } else if (from.x() == to.x()) {
                from.rx() += centre;
                to.rx() += centre;
            }
            onEach([&](QPainter& painter) {
                painter.setPen(pen);
                painter.drawLine(from, to);
            });
            break;
        }
        case Element::Kind::Circle: {
            // The argument is evaluated before the call, so brush and pen are in place when the
            // ellipse is drawn.
            onEach([&](QPainter& painter) { painter.drawEllipse(PrepareShape(painter, element)); });
            if (!element.Literal.isEmpty()) {
                const TextStyle& style = layout_.Style(element.Style);
                const QString where = u"picture %1, circle label \"%2\""_s.arg(picture.Name, element.Literal);
                const QStringList families = layout_.FamiliesFor(style, languageFamilies_);
                CheckCharacters(element.Literal, style, families, where);
                const FittedText fitted =
                    FittedText::Fit(element.Literal, style, families, element.Rect.size());
                if (!fitted.Fits())
                    throw RenderError(u"%1: does not fit its circle: %2"_s.arg(where, fitted.Problem()));
                onEach([&](QPainter& painter) { fitted.Draw(painter, element.Rect); });
            }
            break;
        }
        }
    }
    // The painters must be finished before the conversion, which replaces the images they paint
    // on.
    painters.clear();
    for (QImage& image : images)
        image = image.convertToFormat(QImage::Format_RGB888);
    return images;
}
