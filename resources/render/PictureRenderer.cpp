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
    painter.setBrush(element.fill ? QBrush(*element.fill) : QBrush(Qt::NoBrush));
    QRectF rect = element.rect;
    if (element.stroke) {
        painter.setPen(QPen(*element.stroke, element.strokeWidth));
        const double inset = element.strokeWidth / 2;
        rect.adjust(inset, inset, -inset, -inset);
    } else {
        painter.setPen(Qt::NoPen);
    }
    return rect;
}

} // namespace

PictureRenderer::PictureRenderer(const Layout& layout, Catalog& catalog, QStringList languageFamilies)
    : m_layout(layout), m_catalog(catalog), m_languageFamilies(std::move(languageFamilies)) {}

void PictureRenderer::checkCharacters(const QString& text, const TextStyle& style,
                                      const QStringList& families, const QString& where) const {
    for (const char32_t ucs4 : text.toUcs4()) {
        if (ucs4 == U'\n' || QChar::category(ucs4) == QChar::Other_Format || QChar::isSpace(ucs4))
            continue;
        const bool held = std::any_of(families.cbegin(), families.cend(), [&](const QString& family) {
            // The raw font is the family's own file; QFontMetrics would also count the system's
            // fallback fonts, which differ from machine to machine.
            QFont font(family);
            font.setBold(style.bold);
            return QRawFont::fromFont(font).supportsCharacter(ucs4);
        });
        if (!held)
            throw RenderError(
                u"%1: no font of style \"%2\" (%3) has the character U+%4"_s
                    .arg(where, style.name, families.join(u", "_s))
                    .arg(QString::number(static_cast<uint>(ucs4), 16).toUpper().rightJustified(4, u'0')));
    }
}

std::vector<QImage> PictureRenderer::render(const Picture& picture, QStringList* shrunk) const {
    std::vector<QImage> images;
    for (const int scale : PictureScales) {
        QImage image(picture.size * scale, QImage::Format_RGB32);
        // Painted in the picture's own coordinates; Qt draws them at `scale` device pixels each.
        image.setDevicePixelRatio(scale);
        image.fill(picture.background);
        images.push_back(std::move(image));
    }
    std::vector<std::unique_ptr<QPainter>> painters;
    for (QImage& image : images) {
        painters.push_back(std::make_unique<QPainter>(&image));
        painters.back()->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    }
    const auto onEach = [&painters](const auto& draw) {
        for (const auto& painter : painters)
            draw(*painter);
    };

    double previousTextBottom = 0;
    for (const Element& element : picture.elements) {
        switch (element.kind) {
        case Element::Kind::Text: {
            const TextStyle& style = m_layout.style(element.style);
            const QString where = element.key.isEmpty()
                                      ? u"picture %1, text \"%2\""_s.arg(picture.name, element.literal)
                                      : u"picture %1, key \"%2\""_s.arg(picture.name, element.key);
            const QString text =
                element.key.isEmpty() ? element.literal : m_catalog.text(element.key, picture.name);
            const QStringList families = m_layout.familiesFor(style, m_languageFamilies);
            checkCharacters(text, style, families, where);
            QRectF box = element.rect;
            if (element.follow)
                box.setTop(std::max(box.top(), std::ceil(previousTextBottom) + *element.follow));
            const FittedText fitted = FittedText::fit(text, style, families, box.size());
            if (!fitted.fits())
                throw RenderError(u"%1: the text does not fit its box %2 x %3 even at %4 px: %5"_s.arg(where)
                                      .arg(box.width())
                                      .arg(box.height())
                                      .arg(fitted.pixelSize())
                                      .arg(fitted.problem()));
            if (shrunk != nullptr && fitted.pixelSize() < style.pixelSize)
                shrunk->append(
                    u"%1: %2 px instead of %3 px"_s.arg(where).arg(fitted.pixelSize()).arg(style.pixelSize));
            onEach([&](QPainter& painter) { previousTextBottom = fitted.draw(painter, box); });
            break;
        }
        case Element::Kind::Rect: {
            onEach([&](QPainter& painter) {
                const QRectF rect = PrepareShape(painter, element);
                if (element.radius > 0)
                    painter.drawRoundedRect(rect, element.radius, element.radius);
                else
                    painter.drawRect(rect);
            });
            break;
        }
        case Element::Kind::Line: {
            // Coordinates name pixels; an odd width is centred on the pixel row or column.
            const double centre = static_cast<int>(element.strokeWidth) % 2 == 1 ? 0.5 : 0.0;
            QPen pen(*element.stroke, element.strokeWidth);
            pen.setCapStyle(Qt::FlatCap);
            QPointF from = element.from;
            QPointF to = element.to;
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
            onEach([&](QPainter& painter) { painter.drawEllipse(PrepareShape(painter, element)); });
            if (!element.literal.isEmpty()) {
                const TextStyle& style = m_layout.style(element.style);
                const QString where = u"picture %1, circle label \"%2\""_s.arg(picture.name, element.literal);
                const QStringList families = m_layout.familiesFor(style, m_languageFamilies);
                checkCharacters(element.literal, style, families, where);
                const FittedText fitted =
                    FittedText::fit(element.literal, style, families, element.rect.size());
                if (!fitted.fits())
                    throw RenderError(u"%1: does not fit its circle: %2"_s.arg(where, fitted.problem()));
                onEach([&](QPainter& painter) { fitted.draw(painter, element.rect); });
            }
            break;
        }
        }
    }
    painters.clear();
    for (QImage& image : images)
        image = image.convertToFormat(QImage::Format_RGB888);
    return images;
}
