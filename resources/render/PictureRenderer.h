#pragma once

#include "Catalog.h"
#include "Layout.h"

#include <QImage>

// Draws the pictures of a layout with the texts of one catalogue, set in the language's own font
// families (if any) before the styles' own. The catalogue is not owned; it records which keys were used.
class PictureRenderer {
public:
    PictureRenderer(const Layout& layout, Catalog& catalog, QStringList languageFamilies = {});

    // The picture as 24-bit RGB; throws RenderError naming the picture and key when a text does not
    // fit its box or has a character that none of the style's fonts holds.
    // When `shrunk` is given, a line is added to it for every text set smaller than its style's size.
    QImage render(const Picture& picture, QStringList* shrunk = nullptr) const;

private:
    void checkCharacters(const QString& text, const TextStyle& style, const QStringList& families,
                         const QString& where) const;

    const Layout& m_layout;
    Catalog& m_catalog;
    QStringList m_languageFamilies;
};
