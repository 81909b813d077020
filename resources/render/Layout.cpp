/*
 * Turns the layout's JSON into checked styles and pictures, and stops with a RenderError at the
 * first value that breaks a rule. FromJson works in the order of dependence: colours first, then
 * styles, which name colours, then pictures, whose elements name both. A picture's template is
 * filled in and merged with the picture's own values while still JSON, so ParseElement sees plain
 * elements whatever their source. A Context travels through the parsing with the known colours and
 * the place to name in messages.
 */
#include "Layout.h"

#include "RenderError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Everything the parser needs while it walks one object, so that messages can say where a value is.
struct Context {
    // Filled by FromJson before styles and pictures are parsed; a colour missing here is unknown
    // to both.
    QHash<QString, QColor> Colors;
    QString Where; // e.g. "picture IDSTEP1MSG, element 3"
};

// Being noreturn, it may end a function that returns a value, as in HorizontalAlignment, and code
// after a failed check can rely on that check.
[[noreturn]] void Fail(const Context& context, const QString& what) {
    throw RenderError(u"layout: %1: %2"_s.arg(context.Where, what));
}

// Names are looked up before the hex form is tried. While FromJson is still filling the table, a
// colour may therefore be defined by the name of one already inserted. The hex form takes exactly
// six digits, so #fff is refused.
QColor ParseColor(const Context& context, const QJsonValue& value) {
    if (!value.isString())
        Fail(context, u"a colour must be a name of \"colors\" or #rrggbb"_s);
    const QString text = value.toString();
    if (const auto found = context.Colors.constFind(text); found != context.Colors.cend())
        return *found;
    static const QRegularExpression Hex(u"^#[0-9a-fA-F]{6}$"_s);
    if (!Hex.match(text).hasMatch())
        Fail(context, u"unknown colour \"%1\""_s.arg(text));
    return QColor::fromString(text);
}

// An explicit null counts as absent and gives no colour; any other value must be a valid colour,
// so a misspelt one fails instead of vanishing.
std::optional<QColor> OptionalColor(const Context& context, const QJsonObject& object,
                                    QLatin1StringView key) {
    if (!object.contains(key) || object.value(key).isNull())
        return std::nullopt;
    return ParseColor(context, object.value(key));
}

// The fallback stands in for an absent key and nothing else: a null or a text such as "12" fails
// even when there is a fallback. Without one the key is required.
double Number(const Context& context, const QJsonObject& object, QLatin1StringView key,
              std::optional<double> fallback = std::nullopt) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() && fallback)
        return *fallback;
    if (!value.isDouble())
        Fail(context, u"\"%1\" must be a number"_s.arg(key));
    return value.toDouble();
}

std::vector<double> Numbers(const Context& context, const QJsonObject& object, QLatin1StringView key,
                            qsizetype count) {
    // A missing key or a value that is not a list becomes an empty array, which the size check
    // then refuses, as the callers ask for 2 or 4 numbers.
    const QJsonArray array = object.value(key).toArray();
    if (array.size() != count)
        Fail(context, u"\"%1\" must be a list of %2 numbers"_s.arg(key).arg(count));
    std::vector<double> result;
    for (const QJsonValue& value : array) {
        if (!value.isDouble())
            Fail(context, u"\"%1\" must be a list of %2 numbers"_s.arg(key).arg(count));
        result.push_back(value.toDouble());
    }
    return result;
}

// The four numbers are x, y, width and height. [10, 20, 0, 5] is refused for its zero width, while
// x and y are not checked here; FromJson compares the finished element with the picture's bounds.
QRectF RectOf(const Context& context, const QJsonObject& object, QLatin1StringView key) {
    const auto v = Numbers(context, object, key, 4);
    if (v[2] <= 0 || v[3] <= 0)
        Fail(context, u"\"%1\" must have a positive width and height"_s.arg(key));
    return QRectF(v[0], v[1], v[2], v[3]);
}

QPointF PointOf(const Context& context, const QJsonObject& object, QLatin1StringView key) {
    const auto v = Numbers(context, object, key, 2);
    return QPointF(v[0], v[1]);
}

QString String(const Context& context, const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty())
        Fail(context, u"\"%1\" must be a non-empty text"_s.arg(key));
    return value.toString();
}

// Replaces "{name}" and "{param}" in every string of a template's value.
QJsonValue Substitute(const Context& context, const QJsonValue& value,
                      const QHash<QString, QString>& params) {
    if (value.isString()) {
        static const QRegularExpression Placeholder(u"\\{(\\w+)\\}"_s);
        QString text = value.toString();
        QString result;
        // Marks the end of the last placeholder copied. With name = STEP1, "{name}_TITLE" gives an
        // empty piece, then "STEP1", then the rest from position 6, "_TITLE". Inserted values are
        // not scanned again, so braces inside a parameter stay as they are.
        qsizetype last = 0;
        auto it = Placeholder.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            const auto found = params.constFind(match.captured(1));
            // A placeholder without a value fails, so a forgotten parameter cannot end up as
            // literal braces in a picture.
            if (found == params.cend())
                Fail(context, u"template placeholder \"%1\" has no value"_s.arg(match.captured(0)));
            result += QStringView(text).sliced(last, match.capturedStart() - last);
            result += *found;
            last = match.capturedEnd();
        }
        result += QStringView(text).sliced(last);
        return result;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(Substitute(context, item, params));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // Values are replaced in place, while the object's keys stay as written: a placeholder in
        // a key is not filled in.
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = Substitute(context, it.value(), params);
        return object;
    }
    // Numbers, booleans and null pass through unchanged. A placeholder can thus yield a text but
    // not a number, so a size or coordinate in a template has to be written out.
    return value;
}

Qt::Alignment HorizontalAlignment(const Context& context, const QString& text) {
    if (text == "left"_L1)
        return Qt::AlignLeft;
    if (text == "right"_L1)
        return Qt::AlignRight;
    if (text == "center"_L1)
        return Qt::AlignHCenter;
    Fail(context, u"\"align\" must be left, right or center, not \"%1\""_s.arg(text));
}

Qt::Alignment VerticalAlignment(const Context& context, const QString& text) {
    if (text == "top"_L1)
        return Qt::AlignTop;
    if (text == "middle"_L1)
        return Qt::AlignVCenter;
    if (text == "bottom"_L1)
        return Qt::AlignBottom;
    Fail(context, u"\"valign\" must be top, middle or bottom, not \"%1\""_s.arg(text));
}

Element::Speak SpeakOf(const Context& context, const QString& text) {
    if (text == "name"_L1)
        return Element::Speak::Name;
    if (text == "description"_L1)
        return Element::Speak::Description;
    if (text == "none"_L1)
        return Element::Speak::None;
    Fail(context, u"\"speak\" must be name, description or none, not \"%1\""_s.arg(text));
}

// Resolves a style after its base, depth first. Finished styles are kept in `done`, so a base
// shared by several styles is parsed once; `inProgress` holds the chain of styles still waiting
// for their base.
TextStyle ParseStyle(Context& context, const QString& name, const QJsonObject& all,
                     QHash<QString, TextStyle>& done, QStringList& inProgress) {
    if (const auto found = done.constFind(name); found != done.cend())
        return *found;
    context.Where = u"style %1"_s.arg(name);
    if (!all.contains(name))
        Fail(context, u"no such style"_s);
    // If a is based on b and b on a, the chain is [a, b] when a comes up again, and the message
    // shows "a -> b". Without this check the recursion would not end.
    if (inProgress.contains(name))
        Fail(context, u"styles based on each other in a circle: %1"_s.arg(inProgress.join(u" -> "_s)));
    const QJsonObject object = all.value(name).toObject();

    TextStyle style;
    if (object.contains("base"_L1)) {
        inProgress.append(name);
        // The style starts as a full copy of its base, and the keys below overwrite what they
        // name. The base goes through the same checks, so it must be a valid style by itself, with
        // a font and a colour.
        style = ParseStyle(context, object.value("base"_L1).toString(), all, done, inProgress);
        inProgress.removeLast();
        // Parsing the base left its own name in Where; later messages must name this style again.
        context.Where = u"style %1"_s.arg(name);
    }
    // Set after the copy, which brought the base's name with it.
    style.Name = name;
    if (object.contains("family"_L1)) {
        const QJsonValue family = object.value("family"_L1);
        // A family given here replaces the inherited list instead of adding to it. It may be one
        // text or a list; for a text, toArray() is empty and the loop adds nothing.
        style.Families.clear();
        if (family.isString())
            style.Families.append(family.toString());
        for (const QJsonValue& item : family.toArray())
            style.Families.append(item.toString());
    }
    if (object.contains("size"_L1)) {
        style.PixelSize = static_cast<int>(Number(context, object, "size"_L1));
        // A new size also resets the minimum, so an inherited one is dropped. With a base of size
        // 20 and minSize 12, a style that gives just size 16 gets a minimum of 16 and does not
        // shrink; it must repeat minSize to allow that.
        style.MinPixelSize = style.PixelSize;
    }
    if (object.contains("minSize"_L1))
        style.MinPixelSize = static_cast<int>(Number(context, object, "minSize"_L1));
    // An absent key, or a value that is not a boolean, keeps the inherited setting.
    style.Bold = object.value("bold"_L1).toBool(style.Bold);
    style.Italic = object.value("italic"_L1).toBool(style.Italic);
    style.Underline = object.value("underline"_L1).toBool(style.Underline);
    if (object.contains("color"_L1))
        style.Color = ParseColor(context, object.value("color"_L1));
    if (object.contains("align"_L1))
        style.Horizontal = HorizontalAlignment(context, object.value("align"_L1).toString());
    if (object.contains("valign"_L1))
        style.Vertical = VerticalAlignment(context, object.value("valign"_L1).toString());
    style.LineHeight = Number(context, object, "lineHeight"_L1, style.LineHeight);
    style.ParagraphSpacing =
        static_cast<int>(Number(context, object, "paragraphSpacing"_L1, style.ParagraphSpacing));
    style.MaxLines = static_cast<int>(Number(context, object, "maxLines"_L1, style.MaxLines));

    // The checks look at the merged style, so a family or colour may come from the base. They also
    // catch a minSize that fitted the base's size but not this one.
    if (style.Families.isEmpty())
        Fail(context, u"no font \"family\""_s);
    if (!style.Color.isValid())
        Fail(context, u"no \"color\""_s);
    if (style.MinPixelSize < 6 || style.MinPixelSize > style.PixelSize)
        Fail(context, u"\"minSize\" must lie between 6 and \"size\""_s);
    if (style.LineHeight < 0.8 || style.LineHeight > 3)
        Fail(context, u"\"lineHeight\" must lie between 0.8 and 3"_s);
    // Stored after the checks have passed, so whatever finds a style in `done` can use it without
    // checking again.
    done.insert(name, style);
    return style;
}

Element ParseElement(const Context& context, const QJsonObject& object,
                     const QHash<QString, TextStyle>& styles) {
    Element element;
    const QString type = String(context, object, "type"_L1);
    // Checks a style name while the element's place is known for the message, and returns it so
    // that the check and the assignment stay together.
    auto requireStyle = [&](const QString& name) {
        if (!styles.contains(name))
            Fail(context, u"unknown style \"%1\""_s.arg(name));
        return name;
    };
    if (type == "text"_L1) {
        element.Shape = Element::Kind::Text;
        element.Rect = RectOf(context, object, "rect"_L1);
        // A catalogue key takes precedence: when "key" is present, "text" is not read. One of the
        // two is required.
        if (object.contains("key"_L1))
            element.Key = String(context, object, "key"_L1);
        else
            element.Literal = String(context, object, "text"_L1);
        element.Style = requireStyle(String(context, object, "style"_L1));
        if (object.contains("follow"_L1))
            element.Follow = static_cast<int>(Number(context, object, "follow"_L1));
        if (object.contains("speak"_L1))
            element.SpokenAs = SpeakOf(context, String(context, object, "speak"_L1));
    } else if (type == "rect"_L1) {
        element.Shape = Element::Kind::Rect;
        element.Rect = RectOf(context, object, "rect"_L1);
        element.Radius = Number(context, object, "radius"_L1, 0.0);
        element.Fill = OptionalColor(context, object, "fill"_L1);
        element.Stroke = OptionalColor(context, object, "stroke"_L1);
        element.StrokeWidth = Number(context, object, "strokeWidth"_L1, 1.0);
        // Without either colour the rect would show nothing, so it is taken for a mistake in the
        // layout.
        if (!element.Fill && !element.Stroke)
            Fail(context, u"a rect needs a \"fill\" or a \"stroke\""_s);
    } else if (type == "line"_L1) {
        element.Shape = Element::Kind::Line;
        element.From = PointOf(context, object, "from"_L1);
        element.To = PointOf(context, object, "to"_L1);
        element.Stroke = ParseColor(context, object.value("color"_L1));
        element.StrokeWidth = Number(context, object, "width"_L1, 1.0);
        // The ends may come in any order: from (50, 10) to (10, 10) gives a rectangle at (10, 10),
        // 40 wide and 0 high.
        element.Rect = QRectF(element.From, element.To).normalized();
    } else if (type == "circle"_L1) {
        element.Shape = Element::Kind::Circle;
        const QPointF center = PointOf(context, object, "center"_L1);
        element.Radius = Number(context, object, "radius"_L1);
        // The square around the circle: centre (50, 40) and radius 10 give (40, 30) with sides of
        // 20. FromJson uses it for the bounds check.
        element.Rect = QRectF(center.x() - element.Radius, center.y() - element.Radius, 2 * element.Radius,
                              2 * element.Radius);
        element.Fill = OptionalColor(context, object, "fill"_L1);
        element.Stroke = OptionalColor(context, object, "stroke"_L1);
        element.StrokeWidth = Number(context, object, "strokeWidth"_L1, 1.0);
        if (object.contains("label"_L1)) {
            // The label is taken literally, not looked up in a catalogue, and it makes "style" a
            // required key.
            element.Literal = String(context, object, "label"_L1);
            element.Style = requireStyle(String(context, object, "style"_L1));
        }
    } else {
        Fail(context, u"unknown element type \"%1\" (text, rect, line or circle)"_s.arg(type));
    }
    // Refused rather than ignored, so that nobody takes a shape with "speak" for one that is read
    // out.
    if (element.Shape != Element::Kind::Text && object.contains("speak"_L1))
        Fail(context, u"only a text is spoken"_s);
    return element;
}

} // namespace

Layout Layout::FromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw RenderError(
            u"layout: not a JSON object: %1 at offset %2"_s.arg(error.errorString()).arg(error.offset));
    const QJsonObject root = document.object();

    Layout layout;
    Context context;
    context.Where = u"colors"_s;
    const QJsonObject colors = root.value("colors"_L1).toObject();
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        context.Where = u"colour %1"_s.arg(it.key());
        // Inserted one by one, so a colour can refer to those before it but not to those after it.
        context.Colors.insert(it.key(), ParseColor(context, it.value()));
    }

    for (const QJsonValue& family : root.value("fallbackFamilies"_L1).toArray())
        layout.fallbackFamilies_.append(family.toString());
    // The fonts of a language are its row's in the language table, given to the tool by the build.
    if (root.contains("languageFamilies"_L1))
        throw RenderError(
            u"layout: \"languageFamilies\" is no longer read: a language's font is the \"font\" "
            u"of its row in resources/languages.json"_s);

    for (const QJsonValue& key : root.value("spokenTexts"_L1).toArray()) {
        if (!key.isString() || key.toString().isEmpty())
            throw RenderError(u"layout: \"spokenTexts\" must be a list of catalogue keys"_s);
        layout.spokenOnlyKeys_.append(key.toString());
    }

    const QJsonObject styles = root.value("styles"_L1).toObject();
    // Parses styles that no element uses as well, so a mistake in one shows up at once. A style
    // already resolved as another's base comes straight from styles_, and the chain starts empty
    // for each name.
    for (const QString& name : styles.keys()) {
        QStringList inProgress;
        ParseStyle(context, name, styles, layout.styles_, inProgress);
    }

    const QJsonObject templates = root.value("templates"_L1).toObject();
    const QJsonObject pictures = root.value("pictures"_L1).toObject();
    if (pictures.isEmpty())
        throw RenderError(u"layout: no \"pictures\""_s);
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        Picture picture;
        picture.Name = it.key();
        context.Where = u"picture %1"_s.arg(picture.Name);
        QJsonObject object = it.value().toObject();

        QJsonArray elements;
        if (object.contains("template"_L1)) {
            const QString name = String(context, object, "template"_L1);
            if (!templates.contains(name))
                Fail(context, u"unknown template \"%1\""_s.arg(name));
            // "name" is set to the picture's own name without being given; a parameter called
            // "name" replaces it, since insert overwrites.
            QHash<QString, QString> params{{u"name"_s, picture.Name}};
            const QJsonObject given = object.value("params"_L1).toObject();
            for (auto param = given.begin(); param != given.end(); ++param)
                params.insert(param.key(), param.value().toString());
            const QJsonObject base = Substitute(context, templates.value(name), params).toObject();
            // The picture's own size and background win over the template's. `object` is a copy,
            // so adding the template's values leaves the source JSON alone.
            for (const QString& key : {u"size"_s, u"background"_s})
                if (!object.contains(key) && base.contains(key))
                    object.insert(key, base.value(key));
            elements = base.value("elements"_L1).toArray();
        }
        // The picture's own elements come after the template's and are numbered on from them:
        // behind a template of three, the first own element is "element 4" in messages.
        for (const QJsonValue& element : object.value("elements"_L1).toArray())
            elements.append(element);

        const auto size = Numbers(context, object, "size"_L1, 2);
        // Fractions are cut off before the check, so a side of 0.5 becomes 0 and is refused.
        picture.Size = QSize(static_cast<int>(size[0]), static_cast<int>(size[1]));
        if (picture.Size.isEmpty())
            Fail(context, u"\"size\" must be positive"_s);
        // Required from the picture or its template: an absent background is not a string, which
        // ParseColor refuses.
        picture.Background = ParseColor(context, object.value("background"_L1));
        if (elements.isEmpty())
            Fail(context, u"no elements"_s);

        const QRectF bounds(QPointF(0, 0), QSizeF(picture.Size));
        for (qsizetype i = 0; i < elements.size(); ++i) {
            // A copy, so that naming the element leaves the picture's own place text untouched.
            Context elementContext = context;
            elementContext.Where = u"picture %1, element %2"_s.arg(picture.Name).arg(i + 1);
            Element element = ParseElement(elementContext, elements.at(i).toObject(), layout.styles_);
            // A line is checked by its two ends because a horizontal or vertical one has a
            // rectangle without area, which contains() rejects. Edges count as inside: a rect of
            // 100 x 50 at (0, 0) fills a picture of that size.
            const bool inside = element.Shape == Element::Kind::Line
                                    ? bounds.contains(element.From) && bounds.contains(element.To)
                                    : bounds.contains(element.Rect);
            if (!inside)
                Fail(elementContext, u"lies outside the picture's %1 x %2"_s.arg(picture.Size.width())
                                         .arg(picture.Size.height()));
            picture.Elements.push_back(std::move(element));
        }
        layout.pictures_.push_back(std::move(picture));
    }
    return layout;
}

// The reference points into this layout's styles, so it must not outlive the layout. Style names
// in parsed elements were checked by ParseElement; the exception is for names from elsewhere.
const TextStyle& Layout::Style(const QString& name) const {
    const auto found = styles_.constFind(name);
    if (found == styles_.cend())
        throw RenderError(u"layout: no such style \"%1\""_s.arg(name));
    return *found;
}

// The language's fonts come first, then the style's, then the fallbacks; removeDuplicates keeps
// the first occurrence. Language [A], style [B, A] and fallback [B, C] give [A, B, C].
QStringList Layout::FamiliesFor(const TextStyle& style, const QStringList& languageFamilies) const {
    QStringList families = languageFamilies + style.Families + fallbackFamilies_;
    families.removeDuplicates();
    return families;
}

// Covers the fallbacks and the styles' fonts, but not the languages' fonts, which the layout does
// not hold. Beyond the fallbacks the order is that of a hash and carries no meaning.
QStringList Layout::AllFamilies() const {
    QStringList families = fallbackFamilies_;
    for (const TextStyle& style : styles_)
        families += style.Families;
    families.removeDuplicates();
    return families;
}
