#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// How a text is set: font, colour, alignment and how far it may shrink to fit its box.
struct TextStyle {
    QString name;
    QStringList families; // first choice first; see Layout::familiesFor() for the whole list
    int pixelSize = 13;
    int minPixelSize = 13; // the text may step down one pixel at a time to this size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;
    Qt::Alignment horizontal = Qt::AlignLeft;
    Qt::Alignment vertical = Qt::AlignTop;
    double lineHeight = 1.0;  // factor on the font's line height
    int paragraphSpacing = 0; // extra pixels after each "\n"-separated paragraph
    int maxLines = 0;         // 0: as many as the box holds
};

// One thing drawn on a picture, in picture coordinates.
struct Element {
    enum class Kind { Text, Rect, Line, Circle };
    // What a screen reader makes of a text of the picture: the picture's name, part of its longer
    // description, or neither (the words of a field name or a choice, which name the program's own
    // control beside them instead).
    enum class Speak { None, Name, Description };
    Kind kind = Kind::Text;
    Speak speak = Speak::None;

    QRectF rect;               // Text, Rect: the box; Circle: the bounding box of the circle
    QString key;               // Text: catalogue key of the words
    QString literal;           // Text without key, Circle label: language-independent characters
    QString style;             // Text, Circle label: name of the text style
    std::optional<int> follow; // Text: start this many pixels below the previous text's last line
    double radius = 0;         // Rect: corner radius
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    double strokeWidth = 1;
    QPointF from; // Line
    QPointF to;
};

struct Picture {
    QString name;
    QSize size;
    QColor background;
    std::vector<Element> elements;
};

// The language-independent layout of every picture (layout.json): colours, text styles, templates
// and pictures. Templates carry elements shared by several pictures; in their string values "{name}"
// stands for the picture's name and "{param}" for the picture's "params" entry of that name.
class Layout {
public:
    static Layout fromJson(const QByteArray& json);

    const std::vector<Picture>& pictures() const { return m_pictures; }
    // Catalogue keys that no picture draws but a screen reader says (what a failure cross on the
    // status diagram means, the dialogs' close cross); "spokenTexts" in layout.json.
    const QStringList& spokenOnlyKeys() const { return m_spokenOnlyKeys; }
    const TextStyle& style(const QString& name) const;
    const QHash<QString, TextStyle>& styles() const { return m_styles; }
    // The fonts of a style for the texts of a language, first choice first: the language's own families
    // (the "font" of its row in resources/languages.json: a Chinese text is set wholly in a Chinese font
    // with the right regional forms of the characters, its Latin letters and punctuation included),
    // then the style's, then the fallback families every language shares.
    QStringList familiesFor(const TextStyle& style, const QStringList& languageFamilies) const;
    // Every family the layout itself asks for.
    QStringList allFamilies() const;

private:
    QHash<QString, TextStyle> m_styles;
    QStringList m_fallbackFamilies;
    QStringList m_spokenOnlyKeys;
    std::vector<Picture> m_pictures;
};
