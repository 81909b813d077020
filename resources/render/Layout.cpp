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
    QHash<QString, QColor> colors;
    QString where; // e.g. "picture IDSTEP1MSG, element 3"
};

[[noreturn]] void fail(const Context& context, const QString& what) {
    throw RenderError(u"layout: %1: %2"_s.arg(context.where, what));
}

QColor parseColor(const Context& context, const QJsonValue& value) {
    if (!value.isString())
        fail(context, u"a colour must be a name of \"colors\" or #rrggbb"_s);
    const QString text = value.toString();
    if (const auto found = context.colors.constFind(text); found != context.colors.cend())
        return *found;
    static const QRegularExpression hex(u"^#[0-9a-fA-F]{6}$"_s);
    if (!hex.match(text).hasMatch())
        fail(context, u"unknown colour \"%1\""_s.arg(text));
    return QColor::fromString(text);
}

std::optional<QColor> optionalColor(const Context& context, const QJsonObject& object,
                                    QLatin1StringView key) {
    if (!object.contains(key) || object.value(key).isNull())
        return std::nullopt;
    return parseColor(context, object.value(key));
}

double number(const Context& context, const QJsonObject& object, QLatin1StringView key,
              std::optional<double> fallback = std::nullopt) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() && fallback)
        return *fallback;
    if (!value.isDouble())
        fail(context, u"\"%1\" must be a number"_s.arg(key));
    return value.toDouble();
}

std::vector<double> numbers(const Context& context, const QJsonObject& object, QLatin1StringView key,
                            qsizetype count) {
    const QJsonArray array = object.value(key).toArray();
    if (array.size() != count)
        fail(context, u"\"%1\" must be a list of %2 numbers"_s.arg(key).arg(count));
    std::vector<double> result;
    for (const QJsonValue& value : array) {
        if (!value.isDouble())
            fail(context, u"\"%1\" must be a list of %2 numbers"_s.arg(key).arg(count));
        result.push_back(value.toDouble());
    }
    return result;
}

QRectF rectOf(const Context& context, const QJsonObject& object, QLatin1StringView key) {
    const auto v = numbers(context, object, key, 4);
    if (v[2] <= 0 || v[3] <= 0)
        fail(context, u"\"%1\" must have a positive width and height"_s.arg(key));
    return QRectF(v[0], v[1], v[2], v[3]);
}

QPointF pointOf(const Context& context, const QJsonObject& object, QLatin1StringView key) {
    const auto v = numbers(context, object, key, 2);
    return QPointF(v[0], v[1]);
}

QString string(const Context& context, const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString() || value.toString().isEmpty())
        fail(context, u"\"%1\" must be a non-empty text"_s.arg(key));
    return value.toString();
}

// Replaces "{name}" and "{param}" in every string of a template's value.
QJsonValue substitute(const Context& context, const QJsonValue& value,
                      const QHash<QString, QString>& params) {
    if (value.isString()) {
        static const QRegularExpression placeholder(u"\\{(\\w+)\\}"_s);
        QString text = value.toString();
        QString result;
        qsizetype last = 0;
        auto it = placeholder.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            const auto found = params.constFind(match.captured(1));
            if (found == params.cend())
                fail(context, u"template placeholder \"%1\" has no value"_s.arg(match.captured(0)));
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
            array.append(substitute(context, item, params));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = substitute(context, it.value(), params);
        return object;
    }
    return value;
}

Qt::Alignment horizontalAlignment(const Context& context, const QString& text) {
    if (text == "left"_L1)
        return Qt::AlignLeft;
    if (text == "right"_L1)
        return Qt::AlignRight;
    if (text == "center"_L1)
        return Qt::AlignHCenter;
    fail(context, u"\"align\" must be left, right or center, not \"%1\""_s.arg(text));
}

Qt::Alignment verticalAlignment(const Context& context, const QString& text) {
    if (text == "top"_L1)
        return Qt::AlignTop;
    if (text == "middle"_L1)
        return Qt::AlignVCenter;
    if (text == "bottom"_L1)
        return Qt::AlignBottom;
    fail(context, u"\"valign\" must be top, middle or bottom, not \"%1\""_s.arg(text));
}

Element::Speak speakOf(const Context& context, const QString& text) {
    if (text == "name"_L1)
        return Element::Speak::Name;
    if (text == "description"_L1)
        return Element::Speak::Description;
    if (text == "none"_L1)
        return Element::Speak::None;
    fail(context, u"\"speak\" must be name, description or none, not \"%1\""_s.arg(text));
}

TextStyle parseStyle(Context& context, const QString& name, const QJsonObject& all,
                     QHash<QString, TextStyle>& done, QStringList& inProgress) {
    if (const auto found = done.constFind(name); found != done.cend())
        return *found;
    context.where = u"style %1"_s.arg(name);
    if (!all.contains(name))
        fail(context, u"no such style"_s);
    if (inProgress.contains(name))
        fail(context, u"styles based on each other in a circle: %1"_s.arg(inProgress.join(u" -> "_s)));
    const QJsonObject object = all.value(name).toObject();

    TextStyle style;
    if (object.contains("base"_L1)) {
        inProgress.append(name);
        style = parseStyle(context, object.value("base"_L1).toString(), all, done, inProgress);
        inProgress.removeLast();
        context.where = u"style %1"_s.arg(name);
    }
    style.name = name;
    if (object.contains("family"_L1)) {
        const QJsonValue family = object.value("family"_L1);
        style.families.clear();
        if (family.isString())
            style.families.append(family.toString());
        for (const QJsonValue& item : family.toArray())
            style.families.append(item.toString());
    }
    if (object.contains("size"_L1)) {
        style.pixelSize = static_cast<int>(number(context, object, "size"_L1));
        style.minPixelSize = style.pixelSize;
    }
    if (object.contains("minSize"_L1))
        style.minPixelSize = static_cast<int>(number(context, object, "minSize"_L1));
    style.bold = object.value("bold"_L1).toBool(style.bold);
    style.italic = object.value("italic"_L1).toBool(style.italic);
    style.underline = object.value("underline"_L1).toBool(style.underline);
    if (object.contains("color"_L1))
        style.color = parseColor(context, object.value("color"_L1));
    if (object.contains("align"_L1))
        style.horizontal = horizontalAlignment(context, object.value("align"_L1).toString());
    if (object.contains("valign"_L1))
        style.vertical = verticalAlignment(context, object.value("valign"_L1).toString());
    style.lineHeight = number(context, object, "lineHeight"_L1, style.lineHeight);
    style.paragraphSpacing =
        static_cast<int>(number(context, object, "paragraphSpacing"_L1, style.paragraphSpacing));
    style.maxLines = static_cast<int>(number(context, object, "maxLines"_L1, style.maxLines));

    if (style.families.isEmpty())
        fail(context, u"no font \"family\""_s);
    if (!style.color.isValid())
        fail(context, u"no \"color\""_s);
    if (style.minPixelSize < 6 || style.minPixelSize > style.pixelSize)
        fail(context, u"\"minSize\" must lie between 6 and \"size\""_s);
    if (style.lineHeight < 0.8 || style.lineHeight > 3)
        fail(context, u"\"lineHeight\" must lie between 0.8 and 3"_s);
    done.insert(name, style);
    return style;
}

Element parseElement(const Context& context, const QJsonObject& object,
                     const QHash<QString, TextStyle>& styles) {
    Element element;
    const QString type = string(context, object, "type"_L1);
    auto requireStyle = [&](const QString& name) {
        if (!styles.contains(name))
            fail(context, u"unknown style \"%1\""_s.arg(name));
        return name;
    };
    if (type == "text"_L1) {
        element.kind = Element::Kind::Text;
        element.rect = rectOf(context, object, "rect"_L1);
        if (object.contains("key"_L1))
            element.key = string(context, object, "key"_L1);
        else
            element.literal = string(context, object, "text"_L1);
        element.style = requireStyle(string(context, object, "style"_L1));
        if (object.contains("follow"_L1))
            element.follow = static_cast<int>(number(context, object, "follow"_L1));
        if (object.contains("speak"_L1))
            element.speak = speakOf(context, string(context, object, "speak"_L1));
    } else if (type == "rect"_L1) {
        element.kind = Element::Kind::Rect;
        element.rect = rectOf(context, object, "rect"_L1);
        element.radius = number(context, object, "radius"_L1, 0.0);
        element.fill = optionalColor(context, object, "fill"_L1);
        element.stroke = optionalColor(context, object, "stroke"_L1);
        element.strokeWidth = number(context, object, "strokeWidth"_L1, 1.0);
        if (!element.fill && !element.stroke)
            fail(context, u"a rect needs a \"fill\" or a \"stroke\""_s);
    } else if (type == "line"_L1) {
        element.kind = Element::Kind::Line;
        element.from = pointOf(context, object, "from"_L1);
        element.to = pointOf(context, object, "to"_L1);
        element.stroke = parseColor(context, object.value("color"_L1));
        element.strokeWidth = number(context, object, "width"_L1, 1.0);
        element.rect = QRectF(element.from, element.to).normalized();
    } else if (type == "circle"_L1) {
        element.kind = Element::Kind::Circle;
        const QPointF center = pointOf(context, object, "center"_L1);
        element.radius = number(context, object, "radius"_L1);
        element.rect = QRectF(center.x() - element.radius, center.y() - element.radius, 2 * element.radius,
                              2 * element.radius);
        element.fill = optionalColor(context, object, "fill"_L1);
        element.stroke = optionalColor(context, object, "stroke"_L1);
        element.strokeWidth = number(context, object, "strokeWidth"_L1, 1.0);
        if (object.contains("label"_L1)) {
            element.literal = string(context, object, "label"_L1);
            element.style = requireStyle(string(context, object, "style"_L1));
        }
    } else {
        fail(context, u"unknown element type \"%1\" (text, rect, line or circle)"_s.arg(type));
    }
    if (element.kind != Element::Kind::Text && object.contains("speak"_L1))
        fail(context, u"only a text is spoken"_s);
    return element;
}

} // namespace

Layout Layout::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw RenderError(
            u"layout: not a JSON object: %1 at offset %2"_s.arg(error.errorString()).arg(error.offset));
    const QJsonObject root = document.object();

    Layout layout;
    Context context;
    context.where = u"colors"_s;
    const QJsonObject colors = root.value("colors"_L1).toObject();
    for (auto it = colors.begin(); it != colors.end(); ++it) {
        context.where = u"colour %1"_s.arg(it.key());
        context.colors.insert(it.key(), parseColor(context, it.value()));
    }

    for (const QJsonValue& family : root.value("fallbackFamilies"_L1).toArray())
        layout.m_fallbackFamilies.append(family.toString());
    // The fonts of a language are its row's in the language table, given to the tool by the build.
    if (root.contains("languageFamilies"_L1))
        throw RenderError(
            u"layout: \"languageFamilies\" is no longer read: a language's font is the \"font\" "
            u"of its row in resources/languages.json"_s);

    for (const QJsonValue& key : root.value("spokenTexts"_L1).toArray()) {
        if (!key.isString() || key.toString().isEmpty())
            throw RenderError(u"layout: \"spokenTexts\" must be a list of catalogue keys"_s);
        layout.m_spokenOnlyKeys.append(key.toString());
    }

    const QJsonObject styles = root.value("styles"_L1).toObject();
    for (const QString& name : styles.keys()) {
        QStringList inProgress;
        parseStyle(context, name, styles, layout.m_styles, inProgress);
    }

    const QJsonObject templates = root.value("templates"_L1).toObject();
    const QJsonObject pictures = root.value("pictures"_L1).toObject();
    if (pictures.isEmpty())
        throw RenderError(u"layout: no \"pictures\""_s);
    for (auto it = pictures.begin(); it != pictures.end(); ++it) {
        Picture picture;
        picture.name = it.key();
        context.where = u"picture %1"_s.arg(picture.name);
        QJsonObject object = it.value().toObject();

        QJsonArray elements;
        if (object.contains("template"_L1)) {
            const QString name = string(context, object, "template"_L1);
            if (!templates.contains(name))
                fail(context, u"unknown template \"%1\""_s.arg(name));
            QHash<QString, QString> params{{u"name"_s, picture.name}};
            const QJsonObject given = object.value("params"_L1).toObject();
            for (auto param = given.begin(); param != given.end(); ++param)
                params.insert(param.key(), param.value().toString());
            const QJsonObject base = substitute(context, templates.value(name), params).toObject();
            for (const QString& key : {u"size"_s, u"background"_s})
                if (!object.contains(key) && base.contains(key))
                    object.insert(key, base.value(key));
            elements = base.value("elements"_L1).toArray();
        }
        for (const QJsonValue& element : object.value("elements"_L1).toArray())
            elements.append(element);

        const auto size = numbers(context, object, "size"_L1, 2);
        picture.size = QSize(static_cast<int>(size[0]), static_cast<int>(size[1]));
        if (picture.size.isEmpty())
            fail(context, u"\"size\" must be positive"_s);
        picture.background = parseColor(context, object.value("background"_L1));
        if (elements.isEmpty())
            fail(context, u"no elements"_s);

        const QRectF bounds(QPointF(0, 0), QSizeF(picture.size));
        for (qsizetype i = 0; i < elements.size(); ++i) {
            Context elementContext = context;
            elementContext.where = u"picture %1, element %2"_s.arg(picture.name).arg(i + 1);
            Element element = parseElement(elementContext, elements.at(i).toObject(), layout.m_styles);
            const bool inside = element.kind == Element::Kind::Line
                                    ? bounds.contains(element.from) && bounds.contains(element.to)
                                    : bounds.contains(element.rect);
            if (!inside)
                fail(elementContext, u"lies outside the picture's %1 x %2"_s.arg(picture.size.width())
                                         .arg(picture.size.height()));
            picture.elements.push_back(std::move(element));
        }
        layout.m_pictures.push_back(std::move(picture));
    }
    return layout;
}

const TextStyle& Layout::style(const QString& name) const {
    const auto found = m_styles.constFind(name);
    if (found == m_styles.cend())
        throw RenderError(u"layout: no such style \"%1\""_s.arg(name));
    return *found;
}

QStringList Layout::familiesFor(const TextStyle& style, const QStringList& languageFamilies) const {
    QStringList families = languageFamilies + style.families + m_fallbackFamilies;
    families.removeDuplicates();
    return families;
}

QStringList Layout::allFamilies() const {
    QStringList families = m_fallbackFamilies;
    for (const TextStyle& style : m_styles)
        families += style.families;
    families.removeDuplicates();
    return families;
}
