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
    QString Name;
    QStringList Families; // first choice first; see Layout::familiesFor() for the whole list
    int PixelSize = 13;
    int MinPixelSize = 13; // the text may step down one pixel at a time to this size
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color;
    Qt::Alignment Horizontal = Qt::AlignLeft;
    Qt::Alignment Vertical = Qt::AlignTop;
    double LineHeight = 1.0;  // factor on the font's line height
    int ParagraphSpacing = 0; // extra pixels after each "\n"-separated paragraph
    int MaxLines = 0;         // 0: as many as the box holds
};

// One thing drawn on a picture, in picture coordinates.
struct Element {
    enum class Kind { Text, Rect, Line, Circle };
    // What a screen reader makes of a text of the picture: the picture's name, part of its longer
    // description, or neither (the words of a field name or a choice, which name the program's own
    // control beside them instead).
    enum class Speak { None, Name, Description };
    Kind Shape = Kind::Text;
    Speak SpokenAs = Speak::None;

    QRectF Rect;               // Text, Rect: the box; Circle: the bounding box of the circle
    QString Key;               // Text: catalogue key of the words
    QString Literal;           // Text without key, Circle label: language-independent characters
    QString Style;             // Text, Circle label: name of the text style
    std::optional<int> Follow; // Text: start this many pixels below the previous text's last line
    double Radius = 0;         // Rect: corner radius
    std::optional<QColor> Fill;
    std::optional<QColor> Stroke;
    double StrokeWidth = 1;
    QPointF From; // Line
    QPointF To;
};

struct Picture {
    QString Name;
    QSize Size;
    QColor Background;
    std::vector<Element> Elements;
};

// The language-independent layout of every picture (layout.json): colours, text styles, templates
// and pictures. Templates carry elements shared by several pictures; in their string values "{name}"
// stands for the picture's name and "{param}" for the picture's "params" entry of that name.
class Layout {
public:
    static Layout FromJson(const QByteArray& json);

    const std::vector<Picture>& Pictures() const { return pictures_; }
    // Catalogue keys that no picture draws but a screen reader says (what a failure cross on the
    // status diagram means, the dialogs' close cross); "spokenTexts" in layout.json.
    const QStringList& SpokenOnlyKeys() const { return spokenOnlyKeys_; }
    const TextStyle& Style(const QString& name) const;
    const QHash<QString, TextStyle>& Styles() const { return styles_; }
    // The fonts of a style for the texts of a language, first choice first: the language's own families
    // (the "font" of its row in resources/languages.json: a Chinese text is set wholly in a Chinese font
    // with the right regional forms of the characters, its Latin letters and punctuation included),
    // then the style's, then the fallback families every language shares.
    QStringList FamiliesFor(const TextStyle& style, const QStringList& languageFamilies) const;
    // Every family the layout itself asks for.
    QStringList AllFamilies() const;

private:
    QHash<QString, TextStyle> styles_;
    QStringList fallbackFamilies_;
    QStringList spokenOnlyKeys_;
    std::vector<Picture> pictures_;
};
