#pragma once

#include "Catalog.h"
#include "Layout.h"

#include <QImage>
#include <vector>

// The scales every picture is drawn at: 1 for a screen of device pixel ratio 1, and 2, whose picture
// the wizard shows on a screen of a higher ratio (stored under the name with "@2x", the suffix Qt reads
// as that ratio).
inline constexpr int PictureScales[] = {1, 2};

// Draws the pictures of a layout with the texts of one catalogue, set in the language's own font
// families (if any) before the styles' own. The catalogue is not owned; it records which keys were used.
class PictureRenderer {
public:
    PictureRenderer(const Layout& layout, Catalog& catalog, QStringList languageFamilies = {});

    // The picture as 24-bit RGB, once for each of PictureScales, in that order; throws RenderError
    // naming the picture and key when a text does not fit its box or has a character that none of the
    // style's fonts holds. The texts are laid out once, at the 1x metrics, so every scale breaks and
    // fits them alike; each is then drawn at its own scale's pixels, not enlarged from another.
    // When `shrunk` is given, a line is added to it for every text set smaller than its style's size.
    std::vector<QImage> Render(const Picture& picture, QStringList* shrunk = nullptr) const;

private:
    void CheckCharacters(const QString& text, const TextStyle& style, const QStringList& families,
                         const QString& where) const;

    const Layout& layout_;
    Catalog& catalog_;
    QStringList languageFamilies_;
};
